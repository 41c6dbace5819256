/*
 * Converts between local paths and file URIs, and writes and reads the two clipboard formats built
 * from them. FileUriOf percent-encodes a path's bytes and LocalPathOf decodes them back; both go
 * through PathBytes, so names that are not UTF-8 keep their bytes. The payload writers pass paths
 * through FileUriOf and drop those it rejects. The readers split lines, keep what looks like a
 * URI, and leave the choice of scheme to LocalPathOf. DraggedFiles picks the documents a drag
 * carries and their paths in the folder.
 */
#include "filelist/FileClipboard.h"

#include "filelist/FileCommands.h"
#include "platform/PathBytes.h"
#include "storage/DocumentDO.h"

#include <wx/utils.h>

#include <algorithm>
#include <cctype>

namespace FileClipboard {

namespace {

// The unreserved URI characters, which go into a file URI unencoded.
bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Hex digits of either case are read; -1 marks a character that is not one.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The URI's bytes: what another program wrote, even when it was not UTF-8.
std::string uriBytes(const wxString& uri)
{
    const std::string utf8 = uri.utf8_string();
    // An empty conversion of a non-empty text means the text is not valid UTF-8, so its bytes are
    // taken the way a file name's are.
    return utf8.empty() && !uri.empty() ? PathBytes::ToBytes(uri) : utf8;
}

wxString uriText(const std::string& bytes)
{
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // Bytes that are not UTF-8 come back as a file name would, rather than as an empty text.
    return text.empty() && !bytes.empty() ? PathBytes::FromBytes(bytes) : text;
}

// The prefix must be lowercase, because only the string's characters are folded.
bool startsWithNoCase(const std::string& s, const char* prefix)
{
    for (std::size_t i = 0; prefix[i]; ++i) {
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    }
    return true;
}

std::string trimmed(const std::string& s)
{
    // Only spaces and tabs are trimmed; a text made of nothing else gives an empty string.
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::vector<std::string> splitLines(const std::string& payload)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : payload) {
        // A CRLF pair ends a line and then leaves an empty one; the readers skip empty lines.
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\0') { // some programs end the data with a NUL
            line += c;
        }
    }
    // The last line is added even when empty, so the result always has at least one line;
    // ParseGnomeCopiedFiles relies on that when it takes front.
    lines.push_back(line);
    return lines;
}

std::vector<wxString> urisOf(const std::vector<wxString>& paths)
{
    std::vector<wxString> uris;
    for (const wxString& p : paths) {
        const wxString uri = FileUriOf(p);
        if (!uri.empty())
            uris.push_back(uri);
    }
    return uris;
}

} // namespace

wxString FileUriOf(const wxString& path)
{
    if (!path.StartsWith("/"))
        return wxString();
    bool ok = false;
    const std::string bytes = PathBytes::ToBytes(path, &ok);
    // A NUL cannot be part of a path on disk, and a path that does not convert to bytes has no
    // URI.
    if (!ok || bytes.find('\0') != std::string::npos)
        return wxString();
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : bytes) {
        if (isUnreserved(c) || c == '/') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return wxString::FromAscii(uri.c_str());
}

std::optional<wxString> LocalPathOf(const wxString& uri)
{
    const std::string u = uriBytes(uri);
    if (!startsWithNoCase(u, "file:"))
        return std::nullopt;
    // Drops the five characters of "file:", which may be in any case.
    std::string rest = u.substr(5);
    // After "//" an authority runs up to the next slash; without "//", as in file:/tmp/x, the rest
    // is the path itself.
    if (rest.compare(0, 2, "//") == 0) {
        rest = rest.substr(2);
        const auto slash = rest.find('/');
        if (slash == std::string::npos)
            return std::nullopt;
        const std::string host = rest.substr(0, slash);
        // An empty host, localhost or this machine's name means a local file; any other host has
        // no local path.
        if (!host.empty() && host != "localhost" && uriText(host) != wxGetHostName())
            return std::nullopt;
        rest = rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/')
        return std::nullopt;
    // A query or fragment has no place in a file's address.
    if (rest.find_first_of("?#") != std::string::npos)
        return std::nullopt;

    std::string bytes;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            bytes += rest[i];
            continue;
        }
        // A percent sign needs two more characters: "/%4" is rejected, while "/%41" decodes to one
        // byte.
        if (i + 2 >= rest.size())
            return std::nullopt;
        const int hi = hexValue(rest[i + 1]);
        const int lo = hexValue(rest[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    if (bytes.find('\0') != std::string::npos)
        return std::nullopt;
    // The decoded bytes are read as a file name, so names that are not UTF-8 come back intact.
    return PathBytes::FromBytes(bytes);
}

std::string UriListPayload(const std::vector<wxString>& paths)
{
    std::string payload;
    for (const wxString& uri : urisOf(paths))
        payload += uri.ToStdString() + "\r\n";
    return payload;
}

std::string GnomeCopiedFilesPayload(ClipboardOperation operation, const std::vector<wxString>& paths)
{
    std::string payload = operation == ClipboardOperation::Cut ? "cut" : "copy";
    // Lines are joined with LF, with no line break after the last URI.
    for (const wxString& uri : urisOf(paths))
        payload += "\n" + uri.ToStdString();
    return payload;
}

std::vector<wxString> ParseUriList(const std::string& payload)
{
    std::vector<wxString> uris;
    for (const std::string& raw : splitLines(payload)) {
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#')
            continue;
        // A URI has a scheme: letters first, then letters, digits, "+", "-" or ".", then ":".
        const auto colon = line.find(':');
        // The first character must be a letter, and at least one character must come before the
        // colon; "/home/x" has no colon and is skipped.
        bool scheme = colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(line[0]));
        for (std::size_t i = 0; scheme && i < colon; ++i) {
            const unsigned char c = line[i];
            scheme = std::isalnum(c) || c == '+' || c == '-' || c == '.';
        }
        if (scheme)
            uris.push_back(uriText(line));
    }
    return uris;
}

std::optional<ClipboardFiles> ParseGnomeCopiedFiles(const std::string& payload)
{
    std::vector<std::string> lines = splitLines(payload);
    // splitLines always gives at least one line, so front is never taken of an empty vector.
    const std::string word = trimmed(lines.front());
    ClipboardFiles files;
    if (word == "copy")
        files.operation = ClipboardOperation::Copy;
    else if (word == "cut")
        files.operation = ClipboardOperation::Cut;
    else
        return std::nullopt;
    std::string rest;
    // The lines after the word are joined again and read as a URI list, so blanks, comments and
    // empty lines are handled the same way.
    for (std::size_t i = 1; i < lines.size(); ++i)
        rest += lines[i] + "\n";
    files.uris = ParseUriList(rest);
    return files;
}

std::vector<std::pair<int, wxString>> DraggedFiles(const FolderContext& context, const std::vector<int>& selected,
                                                   int draggedDocId)
{
    const wxString& folderPath = context.folderPath;
    std::vector<int> ids = selected;
    // A drag that starts on an unselected row carries that row alone.
    if (std::find(ids.begin(), ids.end(), draggedDocId) == ids.end())
        ids = {draggedDocId};
    // A slash is added only when the folder path lacks one, so the joined path never gets two.
    const wxString folder = folderPath.EndsWith("/") ? folderPath : folderPath + "/";
    std::vector<std::pair<int, wxString>> files;
    for (int id : ids) {
        if (const std::optional<DocumentDO> doc = findDocument(context, id))
            files.emplace_back(id, folder + doc->getName());
    }
    return files;
}

} // namespace FileClipboard
