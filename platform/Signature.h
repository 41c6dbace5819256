#pragma once
#include <wx/string.h>

#include <string>

// Ed25519 signatures that a file carries at its own end: the signed bytes, then a 64-byte
// signature over them, then a 16-byte marker. An ELF executable or a script with such a
// trailer still runs, so the program's maker signs the executable itself, and the self-update
// accepts a download only when it verifies against the maker's public key.
//
// Keys travel as lower-case hex text: 64 characters for a public key, 128 for a secret key.
// Without libsodium in the build nothing can be made or verified: every call fails.
class Signature
{
public:
    // Length of the trailer appended by SignFile.
    static constexpr size_t TrailerSize = 64 + 16;

    // False when the build has no libsodium.
    static bool IsAvailable();

    // A new key pair; false when it could not be made.
    static bool GenerateKeyPair(std::string& secretKeyHex, std::string& publicKeyHex);

    // Whether the text (surrounding blanks allowed) is a public key in hex.
    static bool IsPublicKey(const wxString& hex);

    // Appends a signature over the file's bytes. A signature already at the end is replaced
    // rather than signed over, so signing twice leaves one trailer. On failure the reason goes
    // to *error when given.
    static bool SignFile(const wxString& path, const std::string& secretKeyHex,
                         wxString* error = nullptr);

    // True only when the file ends with a trailer whose signature over the bytes before it
    // verifies with the public key.
    static bool VerifyFile(const wxString& path, const wxString& publicKeyHex);
};
