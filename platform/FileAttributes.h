#pragma once
// The freedesktop extended attributes through which other desktop tools see a file's tags
// and comment: `user.xdg.tags` (tag names joined by ",") and `user.xdg.comment`. Values are
// UTF-8 without a terminating NUL. A symbolic link is never followed: Linux keeps no user
// attributes on a link itself, so a link reads as having none and writing to it does nothing,
// which keeps the program from changing a file outside the folder that the user never chose.
// Setting or removing an attribute changes neither the file's content nor its modification
// time.
#include <wx/string.h>

#include <optional>

namespace FileAttributes {

extern const char* const kTags;    // "user.xdg.tags"
extern const char* const kComment; // "user.xdg.comment"

enum class Outcome {
    Done,        // written, removed, or already absent when removing
    Unsupported, // the file system keeps no user attributes, or the path is a link
    Failed,      // anything else (no such file, no permission, value too large, ...)
};

// The attribute's text; no value when it is absent, unreadable, not valid UTF-8, or the
// file system has no user attributes. The tags are taken one by one: a tag that is not UTF-8
// or holds a NUL is left out of the text, the others stay.
std::optional<wxString> read(const wxString& path, const char* name);
// Both at once, as read() gives them; a file that carries no attribute costs one system call.
void readTagsAndComment(const wxString& path, std::optional<wxString>& tags, std::optional<wxString>& comment);
// How many files readTagsAndComment has looked at in this process.
unsigned long readCount();

// Stores the text; an empty text removes the attribute instead, so other tools see no empty
// tag list.
Outcome write(const wxString& path, const char* name, const wxString& value);

// Whether files in this directory can carry user attributes (tried on a scratch file that is
// removed again).
bool supportedIn(const wxString& directory);

} // namespace FileAttributes
