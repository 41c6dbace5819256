#pragma once
#include "filelist/FileUndo.h"
#include "storage/FolderContext.h"

#include <wx/string.h>
#include <wx/wxsqlite3.h>

#include <functional>
#include <optional>
#include <vector>

class DocumentDO;

// The file commands of the list (open, rename, delete, replace) as model operations. They
// never open a window: questions go through an AskYesNo that the window answers with a
// message dialog and tests answer from a script, and failures come back as texts for the
// window to show. Each acts on the folder it is given: its files in folder.folderPath, its
// documents in folder.databasePath (a folderPath given alone ends with "/").

// Asks a yes/no question; true for Yes.
using AskYesNo = std::function<bool(const wxString& message, const wxString& caption)>;

// Deletes a document row and its tag links (on one connection, in one transaction).
void removeDocument(const FolderContext& folder, int docId);
void removeDocument(int docId, wxSQLite3Database& db);

// The document of an id, or no value when there is none (any more).
std::optional<DocumentDO> findDocument(const FolderContext& folder, int docId);
std::optional<DocumentDO> findDocument(int docId, wxSQLite3Database& db);

// The question asked before a file of the folder is replaced, and its caption.
wxString replaceQuestion(const wxString& fileName);
extern const char* const kReplaceCaption; // "Confirm File Replace"

// Asks whether the file named fileName may be replaced; changes nothing. The question is put
// with No as its answer to Enter and Escape (see AskYesNo's callers): both files stay unless
// the user chooses Yes.
bool confirmReplace(const wxString& fileName, const AskYesNo& ask);

// Puts the file of the folder named fileName, about to be replaced, into the Trash, with its
// document's tags and description written into its attributes first, so that a file restored
// from the Trash is listed with them again. Its row is left for the caller. Returns an empty
// text when the name is free now (also when there was no file), else why the file is still
// there (its file system has no Trash, or the move failed): the caller then replaces nothing.
// Every way a file is replaced goes through here: a rename, a quick note and an import.
wxString trashReplacedFile(const FolderContext& folder, const wxString& fileName);
// The same, reading the document on db (an import's connection, inside its transaction).
wxString trashReplacedFile(const wxString& folderPath, const wxString& fileName, wxSQLite3Database& db);

// After the file named fileName was replaced on disk: deletes the old file's document row and
// its tag links (the new file gets its own). A document exceptId is kept.
void forgetReplacedDocument(const FolderContext& folder, const wxString& fileName, int exceptId = 0);
void forgetReplacedDocument(const wxString& fileName, int exceptId, wxSQLite3Database& db);

// What a name typed for a file is wrong with, or an empty text when it can name a file of
// the folder. Judged on the bytes that reach the disk: not empty, not "." or "..", no "/"
// and no NUL, and they must read back as the typed text.
wxString fileNameProblem(const wxString& name);

// How much of a name the rename box selects at first: the name without its extension
// ("draft" of "draft.txt"), or all of a name without one ("groceries", ".bashrc").
size_t renameSelectionLength(const wxString& name);

enum class RenameStatus
{
    Renamed,    // file and document row carry the new name
    Unchanged,  // the new name differs in letter case at most: nothing done
    Declined,   // another file has the name and the user kept it
    InvalidName,// the name cannot name a file of the folder; message says why
    NoDocument, // the document is gone (e.g. deleted meanwhile): nothing done
    Failed,     // the file could not be renamed; message says why, nothing changed
};

struct RenameResult
{
    RenameResult(RenameStatus s, wxString text = wxString(), std::optional<TrashedDocument> file = std::nullopt)
        : status(s), message(std::move(text)), replaced(std::move(file))
    {
    }
    RenameStatus status;
    wxString message; // for InvalidName and Failed
    // The file the rename replaced, in the Trash now with its row as it was (for Undo).
    std::optional<TrashedDocument> replaced;
};

// Renames a document's file and its row. When another file already has the new name, asks
// replaceQuestion first; on Yes that file goes to the Trash (trashReplacedFile), never
// destroyed, and its row goes once the rename succeeded. A failed rename leaves the renamed
// file its name, description and tags.
RenameResult renameDocumentFile(const FolderContext& folder, int docId, const wxString& newName,
                                const AskYesNo& ask);

// The question before files go to the Trash: the file's name for one, how many for several.
wxString deleteQuestion(const FolderContext& folder, const std::vector<int>& docIds);
extern const char* const kDeleteCaption;  // "Confirm File Delete"

struct DeleteResult
{
    bool confirmed = false;      // the question was answered Yes
    std::vector<int> deletedIds; // documents whose file (to the Trash or for good) and row are gone
    std::vector<wxString> errors;// one text per file that could not be deleted
    // The files that went to the Trash, with their rows as they were: what Undo brings back.
    std::vector<TrashedDocument> trashed;
};

// The second question, for files whose file system has no Trash (caption kDeleteCaption).
wxString deleteForGoodQuestion(const std::vector<wxString>& fileNames);

// Asks once (nothing for an empty list), then moves each document's file to the Trash (a
// link itself, never what it points to) and deletes its row and links. Files whose file
// system has no Trash are deleted for good only after deleteForGoodQuestion was answered Yes;
// on No they stay with their rows. A file that cannot be deleted keeps its row, so it keeps
// its description and tags; a file already gone loses it.
DeleteResult deleteDocuments(const FolderContext& folder, const std::vector<int>& docIds, const AskYesNo& ask);

// Opens a document's file with the desktop's default application. Returns the error text
// for the user, empty on success and also when the document no longer exists.
wxString openDocument(const FolderContext& folder, int docId);
