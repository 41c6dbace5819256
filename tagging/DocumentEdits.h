#pragma once
// What the detail pane stores as the user edits one document: a tag box ticked or cleared,
// the description typed. Each is one transaction on a folder's database, followed
// by the copy on the file (AttributeMirror). While another program locks the database (or
// its disk is full) the edit waits in PendingWrites and is stored when it can be: what the
// user did is never dropped for a lock. Model code: the pane only calls these.
#include "storage/FolderContext.h"

#include <wx/string.h>

#include <functional>
#include <vector>

// Links (linked true) or unlinks the tag and recomputes the document's tags text. A link
// made meanwhile elsewhere counts as made. True when stored now; false when it waits for a
// lock, or when nothing was stored: the document is gone, or the database refused (storage
// has reported it). `stored` runs once the edit is stored, now or later.
bool setDocumentTag(const FolderContext& folder, int docId, int tagId, bool linked, std::function<void()> stored = {});

// Stores the description (a later text for the same document replaces one still waiting).
// Returns and calls `stored` as setDocumentTag.
bool setDocumentDescription(const FolderContext& folder, int docId, const wxString& description, std::function<void()> stored = {});

class TagDialogResults;

// Stores a tag dialog's answer (Properties, a quick note's tags) for one document, or the same
// answer for each of several, in the transaction applyTagResults makes for each. While another
// program locks the database (or its disk is full) each waits in PendingWrites as the detail
// pane's edits do. `stored` runs once, after the last document's answer is stored (now or
// later). True when all were stored now.
bool storeTagResults(const FolderContext& folder, const TagDialogResults& results, std::function<void()> stored = {});
bool storeTagResults(const FolderContext& folder, const TagDialogResults& results, const std::vector<int>& docIds,
                     std::function<void()> stored = {});

// Why the folder's tags and descriptions cannot be opened for editing in a dialog now,
// naming the file; empty when they can. A dialog opened while the file is locked could show
// nothing it holds, and one opened while edits still wait would show what they replace: its
// OK would then undo them.
wxString tagEditingBlocked(const FolderContext& folder);
