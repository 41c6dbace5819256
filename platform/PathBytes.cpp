/*
 * Converts between wxString text and the byte strings the file system sees, using the process-wide
 * file-name conversion, or UTF-8 when none is set. ToBytes and FromBytes are the two directions,
 * and RoundTrips, CheckName and IsEntryOf are built on them. The checks look at both the typed
 * text and the bytes it becomes. UseUtf8FileNames replaces the shared conversion, so every result
 * depends on whether it has already run.
 */
#include "platform/PathBytes.h"

#include <wx/strconv.h>

#include <cstring>

namespace PathBytes {

namespace {

wxMBConv& FileNameConv()
{
    // Falls back to UTF-8 so that conversions still work before any file-name conversion has been
    // installed.
    return wxConvFileName ? *wxConvFileName : static_cast<wxMBConv&>(wxConvUTF8);
}

} // namespace

void UseUtf8FileNames()
{
    // Static, so the pointer stored in the global stays valid for the rest of the process.
    static wxMBConvUTF8 utf8(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    wxConvFileName = &utf8;
}

std::string ToBytes(const wxString& text, bool* ok)
{
    const wxScopedCharBuffer buf = text.mb_str(FileNameConv());
    // A null buffer means the conversion failed. Zero bytes from non-empty text also count as a
    // failure, while empty text legitimately gives zero bytes.
    const bool converted = buf.data() != nullptr && (buf.length() > 0 || text.empty());
    if (ok)
        *ok = converted;
    return converted ? std::string(buf.data(), buf.length()) : std::string();
}

wxString FromBytes(const std::string& bytes)
{
    // Converted up to a NUL, as the system would see it.
    return wxString(bytes.c_str(), FileNameConv());
}

bool RoundTrips(const wxString& text)
{
    bool ok = false;
    const std::string bytes = ToBytes(text, &ok);
    // A NUL inside the bytes would cut FromBytes short, so such text cannot round-trip.
    return ok && bytes.find('\0') == std::string::npos && FromBytes(bytes) == text;
}

bool RoundTrips(const std::string& bytes)
{
    if (bytes.find('\0') != std::string::npos)
        return false;
    const wxString text = FromBytes(bytes);
    bool ok = false;
    // Empty text from non-empty bytes means the bytes could not be read as text.
    return (!text.empty() || bytes.empty()) && ToBytes(text, &ok) == bytes && ok;
}

NameFault CheckName(const wxString& name)
{
    if (name.empty())
        return NameFault::Empty;
    // The typed text itself first: a NUL or "/" the user typed is named as such.
    if (name.Find(wxUniChar(0)) != wxNOT_FOUND)
        return NameFault::Nul;
    if (name.Find('/') != wxNOT_FOUND)
        return NameFault::Slash;
    if (name == "." || name == "..")
        return NameFault::DotName;
    bool ok = false;
    const std::string bytes = ToBytes(name, &ok);
    // Text that fails to convert, or that reads back differently, holds characters standing for
    // other bytes.
    if (!ok || FromBytes(bytes) != name)
        return NameFault::NotAsTyped;
    // The text reads back the same; the bytes themselves must still be one plain name.
    if (bytes.empty())
        return NameFault::Empty;
    if (bytes.find('\0') != std::string::npos)
        return NameFault::Nul;
    if (bytes.find('/') != std::string::npos)
        return NameFault::Slash;
    if (bytes == "." || bytes == "..")
        return NameFault::DotName;
    return NameFault::None;
}

bool IsEntryOf(const wxString& directory, const wxString& path)
{
    bool dirOk = false;
    bool pathOk = false;
    std::string dir = ToBytes(directory, &dirOk);
    const std::string full = ToBytes(path, &pathOk);
    if (!dirOk || !pathOk || dir.empty() || dir.find('\0') != std::string::npos)
        return false;
    // The trailing slash keeps "/tmp/a" from matching "/tmp/ab": the prefix test then needs
    // "/tmp/a/".
    if (dir.back() != '/')
        dir += '/';
    // The path must be strictly longer than the prefix, so the name left over is never empty.
    if (full.size() <= dir.size() || full.compare(0, dir.size(), dir) != 0)
        return false;
    const std::string name = full.substr(dir.size());
    // The remainder is checked as a single name, so "x/y" under the directory is refused with
    // Slash.
    return CheckName(FromBytes(name)) == NameFault::None && RoundTrips(name);
}

} // namespace PathBytes
