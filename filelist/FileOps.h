#pragma once
// Small file system steps the file commands and the transfers share. Links are never
// followed unless a function says so: a link is a name in the folder like any other.
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <sys/types.h>
#include <vector>

struct stat;

// Whether anything (a file, a directory, a link, even a dangling one) has this name.
bool pathExists(const wxString& path);

// Whether the path is a directory itself, not a link to one.
bool isRealDirectory(const wxString& path);

// lstat(2) of the path; false when nothing has the name.
bool lstatOf(const wxString& path, struct stat& st);

// Whether two stat results describe the same file.
bool sameFile(const struct stat& a, const struct stat& b);
// Whether the file `now` describes is the one `then` described, unchanged: the same inode,
// size, and modification and change times (a change of permissions or attributes moves the
// change time).
bool unchangedSince(const struct stat& then, const struct stat& now);

// rename(2) of `from` to `to`; 0 or the errno. Without `replace` the target must not exist,
// checked by the kernel in the same step, so a file that appears meanwhile is never
// overwritten unasked (EEXIST).
int renameInFolder(const wxString& from, const wxString& to, bool replace);

// The text of an errno.
wxString sysError(int err);

// The path without trailing "/" ("/" itself stays).
wxString withoutTrailingSlash(wxString path);

// The last component of the path, trailing "/" ignored.
wxString lastComponent(const wxString& path);

// The path with every link resolved where it exists; otherwise as written, without a
// trailing "/".
wxString canonicalPath(const wxString& path);

// Whether path names the same directory as dir or one inside it (after resolving links in
// both, where they exist).
bool isSameOrInside(const wxString& path, const wxString& dir);

// Creates a new, empty file with a hidden temporary name in dir (which ends with "/"),
// never an existing one; the descriptor, or -1 with errno set.
int createTemporary(const wxString& dir, mode_t mode, wxString& tmpPath);

// write(2) until all of data is written; false with errno set.
bool writeAll(int fd, const char* data, std::size_t size);

// Closes a file being written; a late write error (full disk on some file systems) shows
// here as false with errno set.
bool closeChecked(int fd);

// fsync(2) of a file by name (never through a link); 0 or the errno.
int syncFile(const wxString& path);

// Makes files just placed in dir durable, with their names: each file's data, then the
// directory itself. 0 or the first errno.
int syncFilesAndDirectory(const wxString& dir, const std::vector<wxString>& files);

// Appends every file under dir, at any depth, hidden ones included, in name order, to
// `files`. Links are entries, never followed. A directory that cannot be read, or that
// holds a name that cannot be turned into text and back, is named in `unreadable` (when
// given).
void listFilesUnder(const wxString& dir, std::vector<wxString>& files, std::vector<wxString>* unreadable);

// Deletes dir with everything in it; links inside are removed, never followed. Goes on
// after a failure inside and reports each one; true when dir is gone. No safety checks:
// callers decide whether dir may go.
bool removeDirectoryTree(const wxString& dir, const std::function<void(const wxString&)>& report);
