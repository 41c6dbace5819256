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
    const std::string content = std::string("\x7f" "ELF\0\1binary", 12);
    std::string secret, publicKey, otherSecret, otherPublic;
};

TEST_F(SignatureTest, SignedFileVerifiesOnlyWithItsKeyAndOnlyUnchanged)
{
    EXPECT_FALSE(Signature::VerifyFile(path, publicKey)) << "unsigned";
    ASSERT_TRUE(Signature::SignFile(path, secret));
    const std::string signedBytes = ReadTextFile(path);
    ASSERT_EQ(signedBytes.size(), content.size() + Signature::TrailerSize);
    EXPECT_EQ(signedBytes.substr(0, content.size()), content);

    EXPECT_TRUE(Signature::VerifyFile(path, publicKey));
    EXPECT_TRUE(Signature::VerifyFile(path, " " + publicKey + "\n"));
    EXPECT_FALSE(Signature::VerifyFile(path, otherPublic));
    EXPECT_FALSE(Signature::VerifyFile(path, ""));
    EXPECT_FALSE(Signature::VerifyFile(tmp.file("missing"), publicKey));

    // Any change to the signed bytes, the signature or the marker breaks it, and so does
    // cutting the file or adding to it.
    for (size_t i : {size_t(0), content.size() - 1, content.size(), content.size() + 63,
                     signedBytes.size() - 1}) {
        SCOPED_TRACE(i);
        std::string damaged = signedBytes;
        damaged[i] ^= 0x01;
        WriteTextFile(path, damaged);
        EXPECT_FALSE(Signature::VerifyFile(path, publicKey));
    }
    WriteTextFile(path, signedBytes.substr(1));
    EXPECT_FALSE(Signature::VerifyFile(path, publicKey));
    WriteTextFile(path, signedBytes + "x");
    EXPECT_FALSE(Signature::VerifyFile(path, publicKey));
}

TEST_F(SignatureTest, SigningAgainReplacesTheSignature)
{
    ASSERT_TRUE(Signature::SignFile(path, secret));
    ASSERT_TRUE(Signature::SignFile(path, otherSecret));
    EXPECT_EQ(ReadTextFile(path).size(), content.size() + Signature::TrailerSize);
    EXPECT_TRUE(Signature::VerifyFile(path, otherPublic));
    EXPECT_FALSE(Signature::VerifyFile(path, publicKey));
}

TEST_F(SignatureTest, BadKeysAreRefused)
{
    wxString error;
    EXPECT_FALSE(Signature::SignFile(path, "abcd", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Signature::SignFile(tmp.file("missing"), secret, &error));
    EXPECT_EQ(ReadTextFile(path), content) << "a failed signing leaves the file alone";

    EXPECT_TRUE(Signature::IsPublicKey(publicKey));
    EXPECT_TRUE(Signature::IsPublicKey(" " + publicKey + "\n"));
    EXPECT_FALSE(Signature::IsPublicKey(""));
    EXPECT_FALSE(Signature::IsPublicKey(publicKey.substr(2)));
    EXPECT_FALSE(Signature::IsPublicKey(publicKey + "00"));
    EXPECT_FALSE(Signature::IsPublicKey(wxString('g', 64)));
    EXPECT_FALSE(Signature::IsPublicKey(secret)) << "a secret key is not accepted in its place";
}

} // namespace
