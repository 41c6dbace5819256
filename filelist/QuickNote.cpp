#include "filelist/QuickNote.h"

#include "filelist/FileCommands.h"
#include "filelist/FileOps.h"
#include "filelist/FileTransfer.h"
#include "filelist/TransferQuestions.h"
#include "tagging/DocumentEdits.h"

namespace {

// Passes everything on, except that a question about replacing a file is answered No: the
// file the note replaces has gone to the Trash already, so one found in its place now turned
// up meanwhile and is kept.
class KeepOtherFiles : public TransferQuestions
{
public:
    explicit KeepOtherFiles(TransferQuestions& inner) : m_inner(inner) {}

    bool askYesNo(const wxString&, const wxString&) override { return false; }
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
    // ".txt" alone would be a hidden file that no one finds again.
    if (name.empty())
        return _("The note needs a file name. Please type one.");
    // With ".txt" appended the name is never "." or "..": what remains to refuse is
    // whatever would leave the folder or cut the name short.
    return fileNameProblem(quickNoteFileName(name));
}

int saveQuickNote(const FolderContext& target, TagDialogResults& results, TransferQuestions& questions,
                  bool replaceConfirmed)
{
    const wxString& folderPath = target.folderPath;
    results.docId = 0;
    const wxString problem = quickNoteNameProblem(results.fileName);
    if (!problem.empty()) {
        questions.error(problem);
        return 0;
    }
    const wxString folder = folderPath.EndsWith("/") ? folderPath : folderPath + "/";
    const wxString fileName = quickNoteFileName(results.fileName);
    // A file of that name goes to the Trash, with its tags and description, never destroyed.
    if (pathExists(folder + fileName) && !isRealDirectory(folder + fileName)) {
        if (!replaceConfirmed
            && !confirmReplace(fileName, [&](const wxString& m, const wxString& c) { return questions.askYesNo(m, c); }))
            return 0;
        const wxString trouble = trashReplacedFile(target, fileName);
        if (!trouble.empty()) {
            questions.error(trouble);
            return 0;
        }
    }
    KeepOtherFiles keep(questions);
    const int id = createFileInFolder(target, fileName, results.text, keep);
    results.docId = id;
    // The file and its row are in; a lock met from here on keeps the tags and description
    // until they can be stored.
    if (id != 0)
        storeTagResults(target, results);
    return id;
}

wxString quickNoteNotSavedMessage()
{
    return _("The note has not been saved: no file was written, because the folder's database could not be "
           "written.\n\nEverything you typed is kept. Press OK to try again once the database can be used, or "
           "Cancel to leave the note.");
}
