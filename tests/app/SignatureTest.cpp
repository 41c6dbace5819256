/*
 * Checks signing and verification end to end: SetUp makes two key pairs and writes a small file,
 * and each test signs that file and then checks which keys, versions and byte changes verification
 * accepts. Signing appends a trailer of Signature::TrailerSize bytes and leaves the original bytes
 * as the file's prefix. A trailer of the form without a version is refused and replaced on the
 * next signing. Bad keys, a version of 0 and a missing file make signing fail, and the file is
 * left as it was.
 */
#include "platform/Signature.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SignatureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Signature::IsAvailable());
        ASSERT_TRUE(Signature::GenerateKeyPair(secret, publicKey));
        ASSERT_TRUE(Signature::GenerateKeyPair(otherSecret, otherPublic));
        path = tmp.file("program");
        ASSERT_TRUE(WriteTextFile(path, content));
    }

    TempDir tmp;
    wxString path;
    // The explicit length of 12 keeps the embedded NUL bytes, which a plain C-string constructor
    // would cut off at the first one.
    const std::string content = std::string("\x7f" "ELF\0\1binary", 12);
    std::string secret, publicKey, otherSecret, otherPublic;
};

TEST_F(SignatureTest, SignedFileVerifiesOnlyWithItsKeyAndOnlyUnchanged)
{
    EXPECT_FALSE(Signature::VerifyFile(path, publicKey)) << "unsigned";
    // 102 is the version stored in the trailer; VerifyFile reports it back through its third
    // argument.
    ASSERT_TRUE(Signature::SignFile(path, secret, 102));
    const std::string signedBytes = ReadTextFile(path);
    ASSERT_EQ(signedBytes.size(), content.size() + Signature::TrailerSize);
    EXPECT_EQ(signedBytes.substr(0, content.size()), content);

    uint64_t version = 0;
    EXPECT_TRUE(Signature::VerifyFile(path, publicKey, &version));
    EXPECT_EQ(version, 102u);
    // Spaces and a newline around the key are accepted, so a key read from a file with a trailing
    // newline still verifies.
    EXPECT_TRUE(Signature::VerifyFile(path, " " + publicKey + "\n"));
    EXPECT_FALSE(Signature::VerifyFile(path, otherPublic));
    EXPECT_FALSE(Signature::VerifyFile(path, ""));
    EXPECT_FALSE(Signature::VerifyFile(tmp.file("missing"), publicKey));

    // Any change to the signed bytes, the version, the signature or the marker breaks it, and
    // so does cutting the file or adding to it.
    for (size_t i : {size_t(0), content.size() - 1, content.size(), content.size() + 7,
                     content.size() + 8, content.size() + 71, signedBytes.size() - 1}) {
        // Names the failing offset, so a failure shows which region of the trailer or content went
        // unchecked.
        SCOPED_TRACE(i);
        std::string damaged = signedBytes;
        // Flipping only the lowest bit is the smallest change that makes a byte differ.
        damaged[i] ^= 0x01;
        WriteTextFile(path, damaged);
        EXPECT_FALSE(Signature::VerifyFile(path, publicKey));
    }
    // Dropping the first byte shifts every trailer field by one, and the file ends up one byte
    // shorter than a signed file.
    WriteTextFile(path, signedBytes.substr(1));
    EXPECT_FALSE(Signature::VerifyFile(path, publicKey));
    WriteTextFile(path, signedBytes + "x");
    EXPECT_FALSE(Signature::VerifyFile(path, publicKey));
}

TEST_F(SignatureTest, SigningAgainReplacesTheSignature)
{
    ASSERT_TRUE(Signature::SignFile(path, secret, 102));
    // The size check below shows the first trailer was replaced, not stacked: the file holds
    // content plus exactly one trailer.
    ASSERT_TRUE(Signature::SignFile(path, otherSecret, 103));
    EXPECT_EQ(ReadTextFile(path).size(), content.size() + Signature::TrailerSize);
    EXPECT_TRUE(Signature::VerifyFile(path, otherPublic));
    EXPECT_FALSE(Signature::VerifyFile(path, publicKey));
}

// A signature of the earlier form named no version, so it could be replayed for any; it is
// refused, and signing such a file again replaces its trailer.
TEST_F(SignatureTest, TrailerWithoutVersionIsRefusedAndReplaced)
{
    // Builds a file in the old layout: 64 filler bytes followed by the 16-byte marker, with no
    // version field in between.
    std::string old = content + std::string(64, '\x5a');
    old += std::string("\0KESTRELMOOR-SG1", 16);
    ASSERT_TRUE(WriteTextFile(path, old));
    EXPECT_FALSE(Signature::VerifyFile(path, publicKey));
    ASSERT_TRUE(Signature::SignFile(path, secret, 104));
    EXPECT_EQ(ReadTextFile(path).substr(0, content.size()), content);
    EXPECT_EQ(ReadTextFile(path).size(), content.size() + Signature::TrailerSize);
    uint64_t version = 0;
    EXPECT_TRUE(Signature::VerifyFile(path, publicKey, &version));
    EXPECT_EQ(version, 104u);
}

TEST_F(SignatureTest, BadKeysAreRefused)
{
    wxString error;
    EXPECT_FALSE(Signature::SignFile(path, "abcd", 102, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Signature::SignFile(tmp.file("missing"), secret, 102, &error));
    // A version of 0 is refused as no version.
    EXPECT_FALSE(Signature::SignFile(path, secret, 0, &error)) << "no version";
    // The file is unchanged after the three failed calls just above.
    EXPECT_EQ(ReadTextFile(path), content) << "a failed signing leaves the file alone";

    EXPECT_TRUE(Signature::IsPublicKey(publicKey));
    EXPECT_TRUE(Signature::IsPublicKey(" " + publicKey + "\n"));
    EXPECT_FALSE(Signature::IsPublicKey(""));
    // The key shortened by two characters, lengthened by two, and replaced by 64 'g' characters
    // are all refused.
    EXPECT_FALSE(Signature::IsPublicKey(publicKey.substr(2)));
    EXPECT_FALSE(Signature::IsPublicKey(publicKey + "00"));
    EXPECT_FALSE(Signature::IsPublicKey(wxString('g', 64)));
    EXPECT_FALSE(Signature::IsPublicKey(secret)) << "a secret key is not accepted in its place";
}

} // namespace
