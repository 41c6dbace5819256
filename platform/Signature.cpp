/*
 * Signs and checks files with an Ed25519 trailer at their own end, using libsodium's streaming
 * interface. inspect finds where the signed content ends and which form of trailer, if any,
 * follows it. hashSigned then feeds that content, the version bytes and the current marker into
 * one state: SignFile finalises it with the secret key, and VerifyFile checks it against the
 * public key. SignFile truncates whatever trailer it found before writing the new one, so the
 * bytes it hashed are exactly the bytes left in front of the trailer. Without KM_HAVE_SODIUM every
 * public call returns false.
 */
#include "platform/Signature.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

#ifdef KM_HAVE_SODIUM
#include <sodium.h>
#endif

namespace {

// Marks the end of a signed file, so that a file without a signature is told apart from one
// whose signature merely fails to verify. The earlier form ("...SG1") had no version field;
// it is still recognised, so that signing such a file again replaces its trailer.
const unsigned char kMarker[16] = {'\0', 'K', 'E', 'S', 'T', 'R', 'E', 'L',
                                   'M', 'O', 'O', 'R', '-', 'S', 'G', '2'};
// Differs from kMarker only in its last byte; a trailer of this form is only the signature and the
// marker, so kOldTrailerSize counts no version bytes.
const unsigned char kOldMarker[16] = {'\0', 'K', 'E', 'S', 'T', 'R', 'E', 'L',
                                      'M', 'O', 'O', 'R', '-', 'S', 'G', '1'};
constexpr size_t kVersionBytes = 8;
constexpr size_t kSignatureBytes = 64;
constexpr size_t kOldTrailerSize = kSignatureBytes + sizeof(kOldMarker);
// libsodium's Ed25519 key sizes: 32 bytes are 64 hex digits and 64 bytes are 128 digits, the
// lengths the header and SignFile's message name.
constexpr size_t kPublicKeyBytes = 32;
constexpr size_t kSecretKeyBytes = 64;

// Keeps the header's TrailerSize, which callers rely on, in step with the layout written here: 8 +
// 64 + 16 = 88 bytes.
static_assert(Signature::TrailerSize == kVersionBytes + kSignatureBytes + sizeof(kMarker),
              "trailer layout");

// Lets every early return close the file; SignFile releases the pointer instead, so that it can
// check fclose's own result.
struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// fn_str gives the path in the file-name encoding; an empty pointer comes back when fopen fails,
// and every caller tests for it before use.
FilePtr openFile(const wxString& path, const char* mode)
{
    return FilePtr(std::fopen(static_cast<const char*>(path.fn_str()), mode));
}

void setError(wxString* error, const wxString& text)
{
    if (error)
        *error = text;
}

#ifdef KM_HAVE_SODIUM

// sodium_init returns 0 on its first success and 1 when already initialised, so only a negative
// value means failure and repeated calls are cheap.
bool ready()
{
    return sodium_init() >= 0;
}

// Trim(true) strips the right end and Trim(false) the left, so a key pasted with spaces or a line
// break still parses.
wxString trimmed(const wxString& text)
{
    wxString t = text;
    t.Trim(true).Trim(false);
    return t;
}

// Decodes exactly `size` bytes of hex; anything else in the text makes it fail.
bool fromHex(const std::string& hex, unsigned char* out, size_t size)
{
    size_t len = 0;
    const char* end = nullptr;
    if (sodium_hex2bin(out, size, hex.data(), hex.size(), nullptr, &len, &end) != 0)
        return false;
    // sodium_hex2bin stops at the first non-hex character without failing, so the length and the
    // stopping point are both checked: 64 digits followed by a stray letter decode 32 bytes but
    // stop short of the end, and 62 digits decode only 31 bytes; both are refused.
    return len == size && end == hex.data() + hex.size();
}

std::string toHex(const unsigned char* data, size_t size)
{
    // sodium_bin2hex writes a terminating NUL, so the buffer gets one extra byte, which resize
    // then drops: 32 bytes become 64 digits.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(&hex[0], hex.size(), data, size);
    hex.resize(size * 2);
    return hex;
}

// Little-endian: version 258 becomes 02 01 followed by six zero bytes, and decodeVersion reverses
// this.
void encodeVersion(uint64_t version, unsigned char* out)
{
    for (size_t i = 0; i < kVersionBytes; ++i)
        out[i] = static_cast<unsigned char>(version >> (8 * i));
}

uint64_t decodeVersion(const unsigned char* in)
{
    uint64_t version = 0;
    for (size_t i = 0; i < kVersionBytes; ++i)
        version |= static_cast<uint64_t>(in[i]) << (8 * i);
    return version;
}

// What the end of a file holds. `content` is the size of the bytes before any trailer.
struct Trailer
{
    // Equals the whole file size when no trailer was recognised.
    long content = 0;
    bool current = false;  // a trailer of the present form, whose fields follow
    bool old = false;      // a trailer of the earlier form without a version
    unsigned char version[kVersionBytes] = {};
    unsigned char signature[kSignatureBytes] = {};
};

bool readAt(std::FILE* f, long offset, unsigned char* out, size_t size)
{
    return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(out, 1, size, f) == size;
}

// Returns false only when seeking or reading fails. A file shorter than a marker, one ending in
// neither marker, or one ending in the current marker but shorter than 88 bytes is all content.
bool inspect(std::FILE* f, Trailer& t)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(f);
    if (size < 0)
        return false;
    // Resets the flags so that a Trailer reused for another file keeps nothing from the previous
    // one.
    t = Trailer();
    t.content = size;
    unsigned char marker[sizeof kMarker];
    if (size < static_cast<long>(sizeof marker))
        return true;
    if (!readAt(f, size - static_cast<long>(sizeof marker), marker, sizeof marker))
        return false;
    if (std::memcmp(marker, kMarker, sizeof kMarker) == 0
        && size >= static_cast<long>(Signature::TrailerSize)) {
        t.current = true;
        // For a 1000-byte signed file the content is 912 bytes, the version is at 912, the
        // signature at 920 and the marker at 984.
        t.content = size - static_cast<long>(Signature::TrailerSize);
        return readAt(f, t.content, t.version, kVersionBytes)
               && readAt(f, t.content + static_cast<long>(kVersionBytes), t.signature, kSignatureBytes);
    }
    if (std::memcmp(marker, kOldMarker, sizeof kOldMarker) == 0
        && size >= static_cast<long>(kOldTrailerSize)) {
        t.old = true;
        // The old fields are not read: SignFile only needs the content length to cut the old
        // trailer off.
        t.content = size - static_cast<long>(kOldTrailerSize);
    }
    return true;
}

// Feeds the first `content` bytes of the file, then the version and the marker, into the
// prehashed (streaming) Ed25519 state, so that a large executable is never held in memory.
bool hashSigned(std::FILE* f, long content, const unsigned char* version, crypto_sign_state& state)
{
    if (std::fseek(f, 0, SEEK_SET) != 0)
        return false;
    crypto_sign_init(&state);
    std::vector<unsigned char> buf(64 * 1024);
    long left = content;
    while (left > 0) {
        const size_t want = static_cast<size_t>(std::min<long>(left, static_cast<long>(buf.size())));
        const size_t got = std::fread(buf.data(), 1, want, f);
        // A short read means the file shrank or could not be read, and no signature is made or
        // checked over partial content.
        if (got != want)
            return false;
        crypto_sign_update(&state, buf.data(), got);
        left -= static_cast<long>(got);
    }
    // Hashing the version and the current marker after the content binds them into the signature,
    // so changing the version bytes makes verification fail.
    crypto_sign_update(&state, version, kVersionBytes);
    crypto_sign_update(&state, kMarker, sizeof kMarker);
    return true;
}

#endif // KM_HAVE_SODIUM

} // namespace

bool Signature::IsAvailable()
{
#ifdef KM_HAVE_SODIUM
    return ready();
#else
    return false;
#endif
}

bool Signature::GenerateKeyPair(std::string& secretKeyHex, std::string& publicKeyHex)
{
#ifdef KM_HAVE_SODIUM
    if (!ready())
        return false;
    unsigned char pk[kPublicKeyBytes];
    unsigned char sk[kSecretKeyBytes];
    if (crypto_sign_keypair(pk, sk) != 0)
        return false;
    secretKeyHex = toHex(sk, sizeof sk);
    publicKeyHex = toHex(pk, sizeof pk);
    // Only the local copy is wiped; the hex text handed back to the caller still holds the secret
    // key.
    sodium_memzero(sk, sizeof sk);
    return true;
#else
    (void)secretKeyHex;
    (void)publicKeyHex;
    return false;
#endif
}

bool Signature::IsPublicKey(const wxString& hex)
{
#ifdef KM_HAVE_SODIUM
    unsigned char pk[kPublicKeyBytes];
    return ready() && fromHex(trimmed(hex).utf8_string(), pk, sizeof pk);
#else
    (void)hex;
    return false;
#endif
}

bool Signature::SignFile(const wxString& path, const std::string& secretKeyHex, uint64_t version,
                         wxString* error)
{
#ifdef KM_HAVE_SODIUM
    if (!ready()) {
        setError(error, "libsodium could not be initialised");
        return false;
    }
    // Refused before the key is decoded or the file is touched.
    if (version == 0) {
        setError(error, "the version must be a number above 0");
        return false;
    }
    std::string hex = trimmed(wxString::FromUTF8(secretKeyHex)).utf8_string();
    unsigned char sk[kSecretKeyBytes];
    const bool keyOk = fromHex(hex, sk, sizeof sk);
    // Wipes the trimmed hex copy once the key is decoded, whether decoding succeeded or not.
    sodium_memzero(&hex[0], hex.size());
    if (!keyOk) {
        setError(error, "the secret key is not 128 hex digits");
        return false;
    }

    // r+b needs an existing file and does not truncate it; the file is changed only after the
    // signature has been made.
    FilePtr f = openFile(path, "r+b");
    Trailer t;
    unsigned char versionBytes[kVersionBytes];
    encodeVersion(version, versionBytes);
    crypto_sign_state state;
    unsigned char sig[kSignatureBytes];
    bool ok = f && inspect(f.get(), t) && hashSigned(f.get(), t.content, versionBytes, state)
              && crypto_sign_final_create(&state, sig, nullptr, sk) == 0;
    // The decoded key is wiped on success and on failure alike, before any early return.
    sodium_memzero(sk, sizeof sk);
    if (!ok) {
        setError(error, f ? "the file could not be read" : "the file could not be opened");
        return false;
    }
    // Drop an earlier trailer so that the new signature covers exactly the same bytes.
    ok = std::fflush(f.get()) == 0 && ftruncate(fileno(f.get()), t.content) == 0
         && std::fseek(f.get(), t.content, SEEK_SET) == 0
         && std::fwrite(versionBytes, 1, sizeof versionBytes, f.get()) == sizeof versionBytes
         && std::fwrite(sig, 1, sizeof sig, f.get()) == sizeof sig
         && std::fwrite(kMarker, 1, sizeof kMarker, f.get()) == sizeof kMarker;
    // fclose flushes the buffered trailer, so a write error that shows up only at close still
    // fails the call; release hands the stream over so that the deleter does not close it a second
    // time.
    ok = (std::fclose(f.release()) == 0) && ok;
    if (!ok)
        setError(error, "the signature could not be written");
    return ok;
#else
    (void)path;
    (void)secretKeyHex;
    (void)version;
    setError(error, "this build has no signature support (libsodium)");
    return false;
#endif
}

bool Signature::VerifyFile(const wxString& path, const wxString& publicKeyHex, uint64_t* version)
{
#ifdef KM_HAVE_SODIUM
    unsigned char pk[kPublicKeyBytes];
    if (!ready() || !fromHex(trimmed(publicKeyHex).utf8_string(), pk, sizeof pk))
        return false;
    FilePtr f = openFile(path, "rb");
    Trailer t;
    crypto_sign_state state;
    // Only a trailer of the current form is checked, and it is hashed with its stored version, so
    // an old-form trailer or an edited version byte returns false.
    if (!f || !inspect(f.get(), t) || !t.current || !hashSigned(f.get(), t.content, t.version, state)
        || crypto_sign_final_verify(&state, t.signature, pk) != 0)
        return false;
    // The version is written only after the signature has verified.
    if (version)
        *version = decodeVersion(t.version);
    return true;
#else
    (void)path;
    (void)publicKeyHex;
    (void)version;
    return false;
#endif
}
