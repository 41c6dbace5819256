#pragma once
#include <wx/string.h>

#include <cstdint>
#include <string>

// Ed25519 signatures that a file carries at its own end, binding the file to a version number:
// the signed bytes, then the version (8 bytes, little-endian), then a 64-byte signature, then a
// 16-byte marker. The signature covers the bytes, the version and the marker, so a release
// cannot be passed off under another version number. An ELF executable or a script with such
// a trailer still runs, so the program's maker signs the executable itself, and the
// self-update accepts a download only when it verifies against the maker's public key and
// names a version above the running one.
//
// Keys travel as lower-case hex text: 64 characters for a public key, 128 for a secret key.
// Without libsodium in the build nothing can be made or verified: every call fails.
class Signature
{
public:
    // Length of the trailer appended by SignFile.
    static constexpr size_t TrailerSize = 8 + 64 + 16;

    // False when the build has no libsodium.
    static bool IsAvailable();

    // A new key pair; false when it could not be made.
    static bool GenerateKeyPair(std::string& secretKeyHex, std::string& publicKeyHex);

    // Whether the text (surrounding blanks allowed) is a public key in hex.
    static bool IsPublicKey(const wxString& hex);

    // Appends a signature over the file's bytes and the version (which must not be 0). A
    // signature already at the end, of this form or the earlier one without a version, is
    // replaced rather than signed over, so signing twice leaves one trailer. On failure the
    // reason goes to *error when given.
    static bool SignFile(const wxString& path, const std::string& secretKeyHex, uint64_t version,
                         wxString* error = nullptr);

    // True only when the file ends with a trailer whose signature over the bytes before it and
    // its version verifies with the public key; the signed version then goes to *version.
    // A trailer of the earlier form, which names no version, never verifies.
    static bool VerifyFile(const wxString& path, const wxString& publicKeyHex,
                           uint64_t* version = nullptr);
};
