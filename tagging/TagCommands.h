#pragma once
// Renaming and deleting a tag of a folder's database, with the `tags` texts of
// the documents that carry it and the copies of them on their files (AttributeMirror). Model code: the tag strip asks the user and then calls these.
#include "storage/FolderContext.h"
#include "storage/TagDO.h"

#include <vector>
#include <wx/string.h>

struct TagRenameResult
{
    bool renamed = false;
    // Why a name was refused, in plain words for the user (empty after a database failure,
    // which storage has reported itself).
    wxString message;
    // The database could not be written just now (another program locks it, or its disk is
    // full; storage has told the user, naming the file): nothing changed, and the same rename
    // may go through later.
    bool tryLater = false;
    explicit operator bool() const { return renamed; }
};

// The rules of a new tag name hold for a renamed one too: at most 20 characters as typed,
// blanks around it dropped, not empty after that, no "," (the separator of tags in texts and
// in the files' attributes), and not the name of another tag (letter
// case counts, as it does for new tags). Why newName cannot be given to tag tagId, or an
// empty text.
wxString tagRenameProblem(const FolderContext& folder, int tagId, const wxString& newName);

// Gives the tag the trimmed name and recomputes the `tags` text of its documents, in one
// transaction. A name refused by tagRenameProblem changes nothing and comes back with the
// message; a database failure is reported by storage and changes nothing either.
TagRenameResult renameTag(const FolderContext& folder, int tagId, const wxString& newName);

// Removes the tag and its links and recomputes the `tags` text of the documents that had
// it, in one transaction. Never touches files. False (after the report) when the database
// refused; nothing changes then. `tryLater` is set when that was a lock or a full disk, as
// for TagRenameResult.
bool deleteTag(const FolderContext& folder, int tagId, bool* tryLater = nullptr);

// The tags that no document of the folder carries, in name order.
std::vector<TagDO> unusedTags(const FolderContext& folder);
// Removes every tag that no document carries, in one transaction; no document changes. False
// (after storage's report) when the database refused; nothing changes then.
bool removeUnusedTags(const FolderContext& folder, bool* tryLater = nullptr);
