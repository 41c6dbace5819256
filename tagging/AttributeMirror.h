#pragma once
// Keeps a copy of each document's tags and description on its file, in the extended
// attributes other desktop tools read (platform/FileAttributes), so that the tags travel
// with the file: through an outside rename or move, into another managed folder, past a lost
// folder database. The database stays the index and the authority: the copy is written
// after every change and read back only for a file that has no row.
// Model code; no windows.
#include "storage/FolderContext.h"
#include "storage/DocumentDO.h"

#include <wx/string.h>
#include <wx/wxsqlite3.h>

#include <unordered_map>
#include <vector>

// The pref "mirrorTags" of app.dat: "0" turns writing and reading the copy off; anything
// else, a missing row and a missing app.dat mean on. Read afresh on every call, so another
// process's change counts at once.
bool mirrorTagsEnabled();

// Writes the document's tags text and description onto folderPath + its name, removing an
// attribute whose text is empty. Nothing happens when the mirror is off; a link, a file that
// is not there and a file system without user attributes are passed over silently (the
// database holds the truth either way).
void mirrorDocumentAttributes(const wxString& folderPath, const DocumentDO& doc);
void mirrorDocumentAttributes(const wxString& folderPath, const std::vector<DocumentDO>& docs);
// The same, for a caller that has asked mirrorTagsEnabled() once for the many files of one
// command and found the mirror on.
void writeDocumentAttributes(const wxString& folderPath, const DocumentDO& doc);
// The same for a document read by id, through db (inside the caller's transaction) or, for
// the first form, from the folder's database. An id without a row does nothing.
void mirrorDocumentAttributes(const FolderContext& folder, int docId);
void mirrorDocumentAttributes(const wxString& folderPath, int docId, wxSQLite3Database& db);

// The tag names of a `user.xdg.tags` text: split at ",", trimmed, empty and repeated names
// dropped, in the order written.
std::vector<wxString> attributeTagNames(const wxString& text);

// Brings a listed file and its document's row together. A row with tags or a description
// writes them onto the file when its attributes lack them or say otherwise (an editor's save
// through a temporary drops them; the database wins); a row with neither takes what the file
// carries whenever the file has some (attributes written after the data). True when the
// document took something from the file (tags may have been made). Does not check
// mirrorTagsEnabled(); never changes the file's content or modification time.
bool syncFileAttributes(const wxString& filePath, DocumentDO& doc, wxSQLite3Database& db,
                        std::unordered_map<wxString, int>& tagIds);

// One file's attributes bring at most this many tags the folder does not have yet: a file
// that carries thousands (an unpacked archive, a hostile sender) would otherwise flood the
// folder with tags. The rest are not linked to its row, and are kept for takeTagsLeftOut.
constexpr size_t kMaxNewTagsPerFile = 100;
struct TagsLeftOut
{
    wxString fileName;
    std::vector<wxString> names;
};
// The tags adoptFileAttributes left out since the last call, file by file (once each).
std::vector<TagsLeftOut> takeTagsLeftOut();

// Gives a document that has just got its row the tags and description that its file carries
// (tags are created as needed; their names keep their letter case) and stores the row with
// its tags text (at most kMaxNewTagsPerFile of them new). False when the file carries
// neither attribute. `tagIds` caches name -> id
// over several calls of one transaction. Does not check mirrorTagsEnabled().
bool adoptFileAttributes(const wxString& filePath, DocumentDO& doc, wxSQLite3Database& db,
                         std::unordered_map<wxString, int>& tagIds);
