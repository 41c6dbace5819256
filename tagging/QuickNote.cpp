#include "tagging/QuickNote.h"

#include "filelist/FileCommands.h"
#include "filelist/FileTransfer.h"
#include "filelist/TransferQuestions.h"
#include "tagging/DocumentEdits.h"

namespace {

// Passes everything on, except that the replace question, already answered Yes in the
// dialog, is not put to the user a second time.
class ConfirmedReplace : public TransferQuestions
{
public:
    explicit ConfirmedReplace(TransferQuestions& inner) : m_inner(inner) {}

    bool askYesNo(const wxString&, const wxString&) override { return true; }
    std::optional<TagDialogResults> askTags(int docId, const wxString& fileName, int tagId, bool several) override
    {
        return m_inner.askTags(docId, fileName, tagId, several);
    }
    void error(const wxString& text) override { m_inner.error(text); }
    bool progress(std::size_t done, std::size_t total) override { return m_inner.progress(done, total); }

private:
    TransferQuestions& m_inner;
};

} // namespace

wxString quickNoteFileName(const wxString& name)
{
    return name + ".txt";
}

wxString quickNoteNameProblem(const wxString& name)
{
    // With ".txt" appended the name is never empty, "." or "..": what remains to refuse is
    // whatever would leave the folder or cut the name short.
    return fileNameProblem(quickNoteFileName(name));
}

int saveQuickNote(const wxString& folderPath, TagDialogResults& results, TransferQuestions& questions,
                  bool replaceConfirmed)
{
    ConfirmedReplace confirmed(questions);
    TransferQuestions& ask = replaceConfirmed ? static_cast<TransferQuestions&>(confirmed) : questions;
    const int id = createFileInFolder(folderPath, quickNoteFileName(results.fileName), results.text, ask);
    results.docId = id;
    // The file and its row are in; a lock met from here on keeps the tags and description
    // until they can be stored.
    if (id != 0)
        storeTagResults(results);
    return id;
}

wxString quickNoteNotSavedMessage()
{
    return "The note has not been saved: no file was written, because the folder's database could not be "
           "written.\n\nEverything you typed is kept. Press OK to try again once the database can be used, or "
           "Cancel to leave the note.";
}
