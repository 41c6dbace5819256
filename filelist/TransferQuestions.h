#pragma once
// What bringing files into a folder has to ask the user or tell them. The window layer
// answers with dialogs (TransferDialogs); tests answer from a script. Model code only.
#include "tagging/TagDialogResults.h"

#include <wx/string.h>

#include <cstddef>
#include <optional>

class TransferQuestions
{
public:
    virtual ~TransferQuestions() = default;

    // A yes/no question (the replace questions); true for Yes.
    virtual bool askYesNo(const wxString& message, const wxString& caption) = 0;

    // The tag dialog for the new document docId (file fileName), with tagId checked
    // beforehand. `several`: one of a multi-file drop, so "Save rest of files with same
    // info" is offered. No value when the user closed the dialog.
    virtual std::optional<TagDialogResults> askTags(int docId, const wxString& fileName, int tagId,
                                                    bool several) = 0;

    // Something failed and the user should know; the transfer goes on with the next file.
    virtual void error(const wxString& text) = 0;

    // Called after each file once no more tag dialogs will come (the rest of a drop gets
    // the saved answer): `done` of `total` files handled. False stops the batch; the files
    // not yet handled stay where they are.
    virtual bool progress(std::size_t done, std::size_t total)
    {
        (void)done;
        (void)total;
        return true;
    }
};
