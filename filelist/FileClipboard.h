#pragma once
// Files as other desktop programs exchange them on the clipboard and in drags: a
// `text/uri-list` (RFC 2483: one URI a line, CRLF, "#" comments) and GNOME's
// `x-special/gnome-copied-files` ("copy" or "cut", then one URI a line), which GTK file
// managers (Nautilus, Thunar, pcmanfm, Caja, Nemo) write and read. Local files are
// `file://` URIs of the path's bytes, percent-encoded, so any name a file system allows
// (blanks, "%", non-UTF-8 bytes, even a line break) travels intact. Model code: no windows.
#include "storage/FolderContext.h"

#include <wx/string.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class ClipboardOperation
{
    Copy,
    Cut,
};

struct ClipboardFiles
{
    ClipboardOperation operation = ClipboardOperation::Copy;
    std::vector<wxString> uris; // as given: file:// and any other scheme
};

namespace FileClipboard {

// The file:// URI of an absolute local path: every byte but the unreserved ones and "/"
// percent-encoded. Empty for a path that is not absolute or whose text cannot reach the
// disk as bytes.
wxString FileUriOf(const wxString& path);

// The local path a file:// URI names (host empty or "localhost"), percent-decoded to bytes
// and read as a file name. No value for another scheme or host, a relative or malformed
// URI, or one whose bytes hold a NUL.
std::optional<wxString> LocalPathOf(const wxString& uri);

// "text/uri-list" for local paths: each URI followed by CRLF. Paths that cannot be made
// URIs are left out.
std::string UriListPayload(const std::vector<wxString>& paths);
// "x-special/gnome-copied-files": the operation's word, then each URI on a line of its own.
std::string GnomeCopiedFilesPayload(ClipboardOperation operation, const std::vector<wxString>& paths);

// The URIs of a "text/uri-list": blank lines and "#" comments skipped, CR and LF both
// end a line, blanks around a URI ignored. Text that holds no URI gives none.
std::vector<wxString> ParseUriList(const std::string& payload);
// The operation and URIs of "x-special/gnome-copied-files"; no value when the first line
// is neither "copy" nor "cut" (some programs put other text under this name).
std::optional<ClipboardFiles> ParseGnomeCopiedFiles(const std::string& payload);

// The files a drag out of the list carries: every selected row when the dragged row is one
// of them, else the dragged row alone (as file managers do). Documents whose rows are gone
// are left out. Each pair is a document id and its file's path in the folder.
std::vector<std::pair<int, wxString>> DraggedFiles(const FolderContext& folder, const std::vector<int>& selected,
                                                   int draggedDocId);

} // namespace FileClipboard
