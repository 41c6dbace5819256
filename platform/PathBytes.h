#pragma once
// File names are bytes; wxString is text. Between the two stands the file-name conversion,
// which turns bytes that are not valid UTF-8 into the characters U+100000..U+1000FF and those
// characters back into the raw bytes, so every name found on disk can be handled. The other
// direction is not safe: typed text such as U+10002E U+10002E U+10002F reaches the disk as
// "../". Every name and path built from typed text or outside input is therefore checked
// here on the bytes that the file system will see.
#include <wx/string.h>

#include <string>

namespace PathBytes {

// Makes file names UTF-8 whatever the locale (as GLib treats them), keeping undecodable
// bytes as above. The toolkit's start-up picks a conversion of its own, so the program
// calls this once the toolkit is up; tests call it in their main.
void UseUtf8FileNames();

// The bytes the file system sees for text; ok = false when the text cannot be converted.
std::string ToBytes(const wxString& text, bool* ok = nullptr);
// The text for bytes found on disk or given by another program.
wxString FromBytes(const std::string& bytes);

// Whether text reaches the disk as bytes that read back as the same text.
bool RoundTrips(const wxString& text);
// Whether bytes read as a text that reaches the disk as the same bytes.
bool RoundTrips(const std::string& bytes);

// What is wrong with a name meant to be one entry of a directory, judged on its bytes.
enum class NameFault
{
    None,
    Empty,       // no bytes at all
    DotName,     // "." or ".."
    Slash,       // a "/" would make it a path
    Nul,         // a NUL would cut it short
    NotAsTyped,  // the bytes do not read back as the typed text (look-alike characters)
};
NameFault CheckName(const wxString& name);

// Whether path names an entry directly inside directory (which may end with "/"): its
// bytes are the directory's, one "/", and a name that passes CheckName.
bool IsEntryOf(const wxString& directory, const wxString& path);

} // namespace PathBytes
