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

    // The tag dialog for the file fileName, with tagId checked beforehand. docId is its
    // document when it has one, 0 for a file being brought in (its row is written with the
    // answer once the file is in place). `several`: one of a multi-file drop, so "Save rest
    // of files with same info" is offered. No value when the user closed the dialog.
    virtual std::optional<TagDialogResults> askTags(int docId, const wxString& fileName, int tagId,
                                                    bool several) = 0;

    // Something failed and the user should know; the transfer goes on with the next file.
    virtual void error(const wxString& text) = 0;

    // Called now and then while the rest of a drop is brought in with the saved answer
    // (no more tag dialogs will come): `done` of `total` files handled. It may run the event
    // loop. False stops the batch; the files not yet handled stay where they are.
    virtual bool progress(std::size_t done, std::size_t total)
    {
        (void)done;
        (void)total;
        return true;
    }
};
