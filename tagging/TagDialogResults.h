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
    // Stored when descriptionEdited is set (even empty: cleared on purpose); otherwise only
    // a non-empty text is stored and an empty one leaves the stored description as it is.
    wxString description;
    bool descriptionEdited = false;
    // The new-tags field exactly as typed: names separated by commas, untrimmed.
    wxString newTags;
    // Ids of the checked tag boxes in display order, each followed by a comma ("3,7,").
    wxString checkedTagIds;
    // Ids of the tags left as they were for several files at once ("3,7,"): each document
    // keeps its own link to these, or its lack of one.
    wxString keptTagIds;
    // "Save rest of files with same info" was checked (drops of several files).
    bool saveRest = false;
};
