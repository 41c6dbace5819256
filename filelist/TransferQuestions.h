#pragma once
// What bringing files into a folder has to ask the user or tell them. The window layer
// answers with dialogs (TransferDialogs); tests answer from a script. Model code only.
#include "filelist/TransferWork.h"
#include "tagging/TagDialogResults.h"
#include "tagging/TagResults.h"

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

    // The tag dialog for a file being brought in that carries tags or a description of its
    // own already: the dialog starts with them (and with tagId) ticked. Without an answer of
    // its own this asks as askTags does.
    virtual std::optional<TagDialogResults> askTagsCarried(const wxString& fileName, int tagId, bool several,
                                                           const FileCarried& carried)
    {
        (void)carried;
        return askTags(0, fileName, tagId, several);
    }

    // Waits while a worker moves the bytes of one file (work.place() says which): the window
    // keeps answering, shows the progress of a transfer that takes more than a moment, and
    // offers to stop it (work.cancel()). Returns once work has finished.
    virtual void waitForTransfer(TransferWork& work) { work.wait(); }

    // True once the user asked to quit while files were being brought in: the import stops
    // after the current file without asking more.
    virtual bool quitRequested() const { return false; }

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
