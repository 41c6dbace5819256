// kmsign: the maker's side of update signing.
//
//   kmsign keygen <secret-key-file> <public-key-file>
//       Makes a new Ed25519 key pair. The secret key file is created readable by its owner
//       only and is never overwritten; the public key (hex) is what the program's "updateKey"
//       setting or the KM_DEFAULT_UPDATE_KEY build option holds.
//   kmsign sign <secret-key-file> <executable> <version>
//       Appends a signature over the executable's bytes and its version number (replacing an
//       earlier signature). The version is the program's own number (101 for 1.01); the
//       self-update installs a release only when it is above the running program's.
//   kmsign verify <public-key-file> <executable>
//       Checks a signed executable the way the self-update does and prints its version.
#include "platform/Signature.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

int usage()
{
    std::cerr << "usage: kmsign keygen <secret-key-file> <public-key-file>\n"
                 "       kmsign sign <secret-key-file> <executable> <version>\n"
                 "       kmsign verify <public-key-file> <executable>\n";
    return 2;
}

// Creates the file (never replacing one) with the given permissions and writes the text.
bool writeNewFile(const std::string& path, const std::string& text, mode_t mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        std::cerr << "kmsign: cannot create " << path << ": " << std::strerror(errno) << "\n";
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        done += static_cast<size_t>(n);
    }
    const bool ok = done == text.size() && ::close(fd) == 0;
    if (!ok) {
        std::cerr << "kmsign: cannot write " << path << "\n";
        ::unlink(path.c_str());
    }
    return ok;
}

bool readFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "kmsign: cannot read " << path << "\n";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

int keygen(const std::string& secretPath, const std::string& publicPath)
{
    std::string secretHex, publicHex;
    if (!Signature::GenerateKeyPair(secretHex, publicHex)) {
        std::cerr << "kmsign: no key pair could be made (is libsodium in this build?)\n";
        return 1;
    }
    const bool ok = writeNewFile(secretPath, secretHex + "\n", 0600);
    std::fill(secretHex.begin(), secretHex.end(), '\0');
    if (!ok)
        return 1;
    if (!writeNewFile(publicPath, publicHex + "\n", 0644)) {
        // A secret key without its public half is of no use; do not leave it lying around.
        ::unlink(secretPath.c_str());
        return 1;
    }
    std::cout << publicHex << "\n";
    return 0;
}

// A version is a plain decimal number above 0: nothing else is signed by mistake.
bool parseVersion(const std::string& text, uint64_t& version)
{
    if (text.empty() || text.size() > 18
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    version = std::stoull(text);
    return version > 0;
}

int sign(const std::string& secretPath, const std::string& file, const std::string& versionText)
{
    uint64_t version = 0;
    if (!parseVersion(versionText, version)) {
        std::cerr << "kmsign: the version must be a number above 0, such as 102\n";
        return 2;
    }
    std::string secretHex;
    if (!readFile(secretPath, secretHex))
        return 1;
    wxString error;
    const bool ok = Signature::SignFile(wxString::FromUTF8(file), secretHex, version, &error);
    std::fill(secretHex.begin(), secretHex.end(), '\0');
    if (!ok) {
        std::cerr << "kmsign: cannot sign " << file << ": " << error.utf8_string() << "\n";
        return 1;
    }
    return 0;
}

int verify(const std::string& publicPath, const std::string& file)
{
    std::string publicHex;
    if (!readFile(publicPath, publicHex))
        return 1;
    uint64_t version = 0;
    if (!Signature::VerifyFile(wxString::FromUTF8(file), wxString::FromUTF8(publicHex), &version)) {
        std::cerr << "kmsign: " << file << ": signature does not verify\n";
        return 1;
    }
    std::cout << file << ": signature verifies, version " << version << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return usage();
    const std::string command = argv[1];
    if (command == "sign")
        return argc == 5 ? sign(argv[2], argv[3], argv[4]) : usage();
    if (argc != 4)
        return usage();
    if (command == "keygen")
        return keygen(argv[2], argv[3]);
    if (command == "verify")
        return verify(argv[2], argv[3]);
    return usage();
}
