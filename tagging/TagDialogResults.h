#pragma once
#include <wx/string.h>

// What the tag dialog (and the quick-note dialog) answered: kept after the dialog is gone,
// possibly for several files of a drop, and written for one document at a time by
// applyTagResults.
class TagDialogResults
{
public:
    TagDialogResults() = default;
    virtual ~TagDialogResults() = default;
    TagDialogResults(const TagDialogResults&) = default;
    TagDialogResults& operator=(const TagDialogResults&) = default;

    // The document to write; callers applying one answer to several files set it before each call.
    int docId = 0;
    // File name (without ".txt") and text of a quick note; empty for the tag dialog.
    wxString fileName;
    wxString text;
    // Empty leaves the stored description as it is.
    wxString description;
    // The new-tags field exactly as typed: names separated by commas, untrimmed.
    wxString newTags;
    // Ids of the checked tag boxes in display order, each followed by a comma ("3,7,").
    wxString checkedTagIds;
    // "Save rest of files with same info" was checked (drops of several files).
    bool saveRest = false;
};
