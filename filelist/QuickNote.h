#pragma once
// Storing a quick note: the text file in the folder, its document row, its tags and its
// description. Model code: the quick-note dialog asks, this writes.
#include "storage/FolderContext.h"
#include "tagging/TagDialogResults.h"

#include <wx/string.h>

class TransferQuestions;

// The file a quick note named `name` is written to: the name as typed plus ".txt".
wxString quickNoteFileName(const wxString& name);

// Why a typed note name cannot name a file of the folder (empty, "/" in it, a NUL), or an
// empty text when it can.
wxString quickNoteNameProblem(const wxString& name);

// Writes results.text into folder.folderPath + quickNoteFileName(results.fileName), registers the
// file as a document, sets results.docId to it and stores the note's tags and description
// as storeTagResults does (they wait for a lock met after the file is in). An existing file of
// that name goes to the Trash first, with its tags and description in its attributes;
// replaceConfirmed says the user already agreed to that (in the dialog), otherwise questions
// asks. Returns the new document id, or 0 when nothing was saved: the name is refused, the
// user declined, the old file could not go to the Trash, or the file could not be written
// (questions.error has told the user and no row was made). Database failures are reported by storage and thrown as DBError (DBUnavailable
// when the file is locked or its disk full): no file or row was made then.
int saveQuickNote(const FolderContext& folder, TagDialogResults& results, TransferQuestions& questions,
                  bool replaceConfirmed = false);

// Said when saveQuickNote met a database that could not be written (after storage has said
// why): nothing was saved, and the dialog keeps what was typed for another try.
wxString quickNoteNotSavedMessage();
