/*
 * Tests saveQuickNote, which writes a note's text to "<name>.txt" in the test folder, creates its
 * document row and applies its tags and description. It also tests quickNoteNameProblem and
 * quickNoteFileName, which decide whether a typed name may be used and what file it becomes. Each
 * fixture gets a fresh TestWorkspace, a ReportRecorder and a ScriptedQuestions object that stands
 * in for the user. ScriptedQuestions answers yes/no questions from a queue and records every
 * question and error, so a test can check both what was saved and what the user was told. The
 * replace test reads the Trash location from XDG_DATA_HOME and checks what lands there.
 */
#include "filelist/QuickNote.h"

#include "filelist/TransferQuestions.h"
#include "platform/FileAttributes.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "tagging/TagResults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <cstdlib>
#include <deque>

namespace {

// Converts to a UTF-8 std::string so gtest compares and prints plain bytes.
std::string s(const wxString& w) { return w.utf8_string(); }

// Answers yes/no questions from a list and records what the user was asked and told.
class ScriptedQuestions : public TransferQuestions
{
public:
    // Consumed front first, one answer per askYesNo call; when it runs dry, the question counts as
    // unexpected and is answered No.
    std::deque<bool> answers;
    std::vector<wxString> asked;
    std::vector<wxString> errors;

    // The message is recorded before anything else, so asked.size() counts every question,
    // including unexpected ones.
    bool askYesNo(const wxString& message, const wxString&) override
    {
        asked.push_back(message);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << s(message);
            return false;
        }
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    // Any call fails the test, because saving a quick note must never open the tag dialog.
    std::optional<TagDialogResults> askTags(int, const wxString&, int, bool) override
    {
        ADD_FAILURE() << "a quick note asks for no tags";
        return std::nullopt;
    }
    void error(const wxString& text) override { errors.push_back(text); }
};

// Fills in what the quick-note dialog would hand over; docId is not set here, and the tests expect
// saveQuickNote to write the new row id into it.
TagDialogResults note(const wxString& name, const wxString& text, const wxString& newTags = wxString(),
                      const wxString& description = wxString(), const wxString& checked = wxString())
{
    TagDialogResults r;
    r.fileName = name;
    r.text = text;
    r.newTags = newTags;
    r.description = description;
    r.checkedTagIds = checked;
    return r;
}

class QuickNoteTest : public ::testing::Test
{
protected:
    TestWorkspace ws;
    ReportRecorder reports;
    ScriptedQuestions questions;

    // An existing file of the folder with its row, tag and description.
    int addTaggedFile(const wxString& name, const std::string& content)
    {
        EXPECT_TRUE(WriteTextFile(ws.folderPath() + name, content));
        // Only newTags "old" and description "old description" are set; AddDocumentRow makes the
        // row and applyTagResults attaches them, giving the replace test a file whose database
        // tags are known.
        TagDialogResults r = note(wxString(), wxString(), "old", "old description");
        r.docId = AddDocumentRow(name);
        applyTagResults(TestFolder(), r);
        return r.docId;
    }
};

} // namespace

TEST_F(QuickNoteTest, WritesTheTextRegistersTheFileAndStoresItsTags)
{
    const int work = AddTag("Work");
    // The text keeps an empty line and multi-byte UTF-8 to show it is written byte for byte; "
    // home ,urgent" has padding to trim, and the checked id list ends in a comma.
    TagDialogResults r = note("Shopping", wxString::FromUTF8("milk\neggs\n\nbread \xc3\xa9"), " home ,urgent", "for Saturday",
                              wxString::Format("%d,", work));
    const int id = saveQuickNote(TestFolder(), r, questions);

    ASSERT_NE(id, 0);
    EXPECT_EQ(r.docId, id);
    EXPECT_EQ(ReadTextFile(ws.folderPath() + "Shopping.txt"), "milk\neggs\n\nbread \xc3\xa9");
    const DocumentDO doc = DocumentDAOBase::findByPrimaryKey(id, TestFolderDb());
    EXPECT_EQ(s(doc.getName()), "Shopping.txt");
    EXPECT_EQ(s(doc.getDescription()), "for Saturday");
    // The checked existing tag joins the two new ones, with their spaces gone.
    EXPECT_EQ(s(doc.getTags()), "Work,home,urgent");
    // A name not yet taken causes no question, no error and no report.
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_TRUE(questions.errors.empty());
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(QuickNoteTest, AnEmptyNameIsRefusedAndAnEmptyTextGivesAnEmptyFile)
{
    TagDialogResults unnamed = note("", "some text");
    // An empty name is refused with 0 before anything is written.
    EXPECT_EQ(saveQuickNote(TestFolder(), unnamed, questions), 0);
    EXPECT_FALSE(wxFileName::Exists(ws.folderPath() + ".txt", wxFILE_EXISTS_ANY)) << "a hidden file no one finds";
    ASSERT_EQ(questions.errors.size(), 1u);
    EXPECT_EQ(s(questions.errors[0]), "The note needs a file name. Please type one.");
    EXPECT_TRUE(DocumentDAOBase::findAll(TestFolderDb()).empty());

    // Empty text is allowed: the file exists with zero bytes and, since no description was given,
    // the stored description is empty.
    TagDialogResults r = note("empty", "");
    const int id = saveQuickNote(TestFolder(), r, questions);
    ASSERT_NE(id, 0);
    EXPECT_EQ(ReadTextFile(ws.folderPath() + "empty.txt"), "");
    EXPECT_EQ(s(DocumentDAOBase::findByPrimaryKey(id, TestFolderDb()).getDescription()), "");
}

// A taken name: the old file goes to the Trash with its tags and description in its
// attributes, never destroyed, and only then does the new note take its name.
TEST_F(QuickNoteTest, ReplacingAnExistingFile)
{
    // confirmedInDialog means the user already agreed to replace in the dialog; answers scripts
    // the single question asked when the file appeared only after the dialog; replaced is the
    // expected outcome.
    struct Case
    {
        const char* name;
        bool confirmedInDialog;
        std::deque<bool> answers; // to the question asked here
        bool replaced;
    } cases[] = {
        {"confirmed in the dialog: not asked again", true, {}, true},
        {"appeared after the dialog, answered Yes", false, {true}, true},
        {"appeared after the dialog, answered No", false, {false}, false},
    };
    // Wiped at the start of each case so that files/Plans.txt can only come from the current case.
    const wxString trash = wxString::FromUTF8(getenv("XDG_DATA_HOME")) + "/Trash";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxFileName::Rmdir(trash, wxPATH_RMDIR_RECURSIVE);
        const int old = addTaggedFile("Plans.txt", "old plans");
        // Whatever the file carried before, the database's tags and description go along.
        FileAttributes::write(ws.folderPath() + "Plans.txt", FileAttributes::kTags, "stale");
        // A fresh ScriptedQuestions per case keeps asked and errors local to that case.
        ScriptedQuestions q;
        q.answers = c.answers;
        TagDialogResults r = note("Plans", "new plans", "fresh");
        const int id = saveQuickNote(TestFolder(), r, q, c.confirmedInDialog);

        // One question when the file appeared after the dialog, none when it was confirmed in the
        // dialog.
        EXPECT_EQ(q.asked.size(), c.answers.size());
        EXPECT_TRUE(q.errors.empty());
        if (c.replaced) {
            ASSERT_NE(id, 0);
            EXPECT_EQ(ReadTextFile(ws.folderPath() + "Plans.txt"), "new plans");
            // The old row and its tag links are removed rather than reused; the new note gets its
            // own row.
            EXPECT_FALSE(DocumentRowExists(old));
            EXPECT_TRUE(TagDocDAO::findByType(old, TestFolderDb()).empty());
            EXPECT_EQ(s(DocumentDAOBase::findByName("Plans.txt", TestFolderDb()).getTags()), "fresh");
            EXPECT_EQ(DocumentDAOBase::findByName("Plans.txt", TestFolderDb()).getId(), id);
            const wxString trashed = trash + "/files/Plans.txt";
            EXPECT_EQ(ReadTextFile(trashed), "old plans") << "the replaced file is in the Trash";
            // Checked only where the folder keeps extended attributes; the trashed copy must carry
            // the database's "old" tags, not the "stale" value written just before.
            if (FileAttributes::supportedIn(ws.folderPath())) {
                EXPECT_EQ(s(FileAttributes::read(trashed, FileAttributes::kTags).value_or("")), "old");
                EXPECT_EQ(s(FileAttributes::read(trashed, FileAttributes::kComment).value_or("")), "old description");
            }
        } else {
            // Answering No leaves 0 in both the return value and r.docId, and the old file and row
            // are untouched.
            EXPECT_EQ(id, 0);
            EXPECT_EQ(r.docId, 0);
            EXPECT_EQ(ReadTextFile(ws.folderPath() + "Plans.txt"), "old plans");
            const DocumentDO kept = DocumentDAOBase::findByPrimaryKey(old, TestFolderDb());
            EXPECT_EQ(s(kept.getDescription()), "old description");
            EXPECT_EQ(s(kept.getTags()), "old");
        }
        // One row remains in every outcome, so no duplicate rows are created for the name.
        EXPECT_EQ(DocumentDAOBase::findAll(TestFolderDb()).size(), 1u);
        // Tidy up for the next case.
        wxRemoveFile(ws.folderPath() + "Plans.txt");
        // Rows are deleted as well as the file, so the next case starts from an empty database.
        for (const DocumentDO& d : DocumentDAOBase::findAll(TestFolderDb()))
            DocumentDAOBase::remove(d, TestFolderDb());
    }
}

// A note that cannot be written leaves no file, no row and no tags behind, and says why.
TEST_F(QuickNoteTest, ANoteThatCannotBeWrittenIsReportedAndNotRegistered)
{
    // The sibling "outside" directory exists so "../outside/escape" would reach a real place if it
    // were taken as a path.
    wxFileName::Mkdir(ws.dir().file("outside"));
    struct Case
    {
        const char* name;
        wxString fileName;
    } cases[] = {
        {"a path separator", "../outside/escape"},
        {"a sub-path", "sub/note"},
        {"longer than a file name may be", wxString(300, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedQuestions q;
        // Tags and a description are given so that any partial save would leave a tag or row that
        // the checks after the loop would find.
        TagDialogResults r = note(c.fileName, "text", "never-made", "never stored");
        EXPECT_EQ(saveQuickNote(TestFolder(), r, q), 0);
        EXPECT_EQ(r.docId, 0);
        // Each failure gives exactly one error and asks nothing.
        EXPECT_EQ(q.errors.size(), 1u);
        EXPECT_TRUE(q.asked.empty());
    }
    EXPECT_FALSE(wxFileName::FileExists(ws.dir().file("outside/escape.txt")));
    EXPECT_TRUE(DocumentDAOBase::findAll(TestFolderDb()).empty());
    EXPECT_TRUE(TagDAO::findByAll(TestFolderDb()).empty());
    wxArrayString left;
    // wxDIR_HIDDEN also lists dot-files, so a hidden temporary left by a failed write would be
    // caught.
    wxDir::GetAllFiles(ws.folderPath(), &left, wxString(), wxDIR_FILES | wxDIR_HIDDEN);
    // The message shows the first leftover file; left[0] is read only when the list is not empty.
    EXPECT_TRUE(left.empty()) << s(left.empty() ? wxString() : left[0]); // no temporary left over
}

// ".." passes because it becomes "...txt", a plain name inside the folder; "notes.txt" gains a
// second extension instead of keeping its own; a slash or an embedded NUL fails.
TEST(QuickNoteName, OnlyNamesThatStayInTheFolderPass)
{
    struct Case
    {
        wxString name;
        bool ok;
        std::string file;
    } cases[] = {
        {"Shopping", true, "Shopping.txt"},
        {"", false, ""}, // ".txt" would be a hidden file
        {"..", true, "...txt"},
        {"notes.txt", true, "notes.txt.txt"},
        {"a b, c", true, "a b, c.txt"},
        {"../x", false, ""},
        {"x/..", false, ""},
        {"/etc/passwd", false, ""},
        {wxString("a") + wxUniChar(0) + "b", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(s(c.name));
        // An empty problem string means the name is accepted; the file name is checked only for
        // accepted names.
        EXPECT_EQ(quickNoteNameProblem(c.name).empty(), c.ok);
        if (c.ok) {
            EXPECT_EQ(s(quickNoteFileName(c.name)), c.file);
        }
    }
}
