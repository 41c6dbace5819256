#pragma once
// The steps of the window's undo history that move files: a rename, a move to the Trash,
// an import. Files are taken out of the folder (back to where they came from, or to the
// Trash) and brought back in together with their rows, descriptions and tags. Before it
// acts a step checks the disk: it never puts a file over one that has the name now, and
// never moves a file that was changed since it was recorded; it says so instead.
// Model code: no windows.
#include "filelist/FolderScan.h"
#include "platform/Trash.h"
#include "storage/DocumentDO.h"
#include "storage/FolderContext.h"
#include "storage/TagDO.h"
#include "tagging/UndoHistory.h"

#include <wx/string.h>

class wxSQLite3Database;

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <sys/types.h>
#include <vector>

// A document row as it was before its file left the folder, to be written again when the
// file comes back: its id (taken again where it is free), name, description and tag names.
struct RemovedDocument
{
    DocumentDO row;
    std::vector<wxString> tagNames;
};
// The row of the file named `name` with its tag names; none when the file has no row.
std::optional<RemovedDocument> readRemovedDocument(const FolderContext& folder, const wxString& name);
std::optional<RemovedDocument> readRemovedDocument(const FolderContext& folder, int docId);
// The same through db (a connection the caller keeps for many files).
std::optional<RemovedDocument> readRemovedDocument(wxSQLite3Database& db, int docId);

// What says a file is still the one a step left: the same file (device and inode) with the
// same size and modification time.
using FileState = FileIdentity;
std::optional<FileState> fileState(const wxString& path);

// A document whose file went to the Trash, and where it sits there.
struct TrashedDocument
{
    RemovedDocument document;
    TrashedItem item;
};

// A file renamed in the folder (docId's row followed it). A file the rename replaced (in the
// Trash with its row) comes back once the name is free again.
std::unique_ptr<UndoStep> renameStep(const FolderContext& folder, int docId, const wxString& oldName,
                                     const wxString& newName, std::optional<TrashedDocument> replaced = {});

// Files moved to the Trash with their rows (Delete). Undo puts each back with its row.
std::unique_ptr<UndoStep> trashStep(const FolderContext& folder, std::vector<TrashedDocument> trashed);

// One file an import brought into the folder.
struct ImportedFile
{
    wxString source; // where it came from
    wxString name;   // its name in the folder
    bool moved = false; // the source went (a move); otherwise it is a copy
    // A file of that name that the import replaced, in the Trash now with its old row.
    std::optional<TrashedDocument> replaced;
};

// What an import's record needs to know of the folder before the import: for each path that
// will be imported (dropped folders already expanded), the identity of the file of the same
// name in the folder, its row, and where the file will go once it is replaced.
struct ImportWatch
{
    struct Entry
    {
        wxString source;
        wxString name;
        std::optional<FileState> sourceBefore;
        std::optional<FileState> targetBefore;
        std::optional<RemovedDocument> targetRow;
    };
    FolderContext folder; // the folder as it was when the import began
    std::vector<Entry> entries;
    std::set<int> tagIdsBefore;
};
ImportWatch watchImport(const FolderContext& folder, const std::vector<wxString>& expandedPaths);
// The files the import brought in, judged from the disk after it: a name whose file is new
// or another than before, with its source gone (moved) or still there (copied).
std::vector<ImportedFile> importedFiles(const FolderContext& folder, const ImportWatch& watch);
// The import as one step, from the folder as it is after the import. Undo moves moved files
// back to where they came from, copies to the Trash and a replaced file back from the Trash,
// and removes the tags the import made that no file carries then; redo brings it all in
// again. None when nothing was brought in.
std::unique_ptr<UndoStep> importStep(const ImportWatch& watch);
