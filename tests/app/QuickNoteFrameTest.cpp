// The quick-note command of the main window: the note is listed, selected, tagged in the
// strip and, while the preview is shown, previewed.
#include "app/KestrelmoorFrame.h"
#include "controls/wxBitmapCheckBox.h"
#include "controls/wxBitmapRadioButton.h"
#include "detail/DetailWindow.h"
#include "filelist/FolderModel.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "search/TopPanel.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "filelist/QuickNoteDialog.h"
#include "tagging/TagPanel.h"
#include "tagging/TagWindow.h"
#include "tests/support/DialogScripts.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

namespace {

// Tests the main frame's quick-note command from start to finish. The fixture writes a.txt into
// the workspace folder, creates the tag "work", and opens the main frame. Its helpers read the
// list's names and selection, read the tag strip's labels, select a tag by clicking its strip
// button, and read which tag boxes a dialog has checked. Each test drives a scripted
// QuickNoteDialog through wxTEST_DIALOG, then checks the database, the list, the strip and the
// preview against what the script entered or cancelled.
std::string s(const wxString& w) { return w.utf8_string(); }

class QuickNoteFrameTest : public ::testing::Test
{
protected:
    // Holds the workspace folder that the frame opens, and lives for the whole test.
    AppWorkspace ws;
    // Collects any reports shown during the test; the first test expects none.
    ReportRecorder reports;
    KestrelmoorFrame* frame = nullptr;
    // Id of the "work" tag, set in SetUp.
    int work = 0;

    void SetUp() override
    {
        // Written before the frame exists, so a.txt is part of the frame's first folder load.
        ASSERT_TRUE(WriteTextFile(ws.folderPath() + "a.txt", "a"));
        work = AddTag("work");
        frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(10, 10), wxSize(800, 570),
                                     wxDEFAULT_FRAME_STYLE, "Main Frame");
        frame->Show();
        // Lets the frame finish its first load and layout before a test begins.
        PumpEvents(100);
    }
    void TearDown() override
    {
        // Stays null if an assertion in SetUp returned before the frame was made.
        if (frame)
            frame->Destroy();
        PumpEvents(50);
    }

    std::vector<std::string> listed()
    {
        std::vector<std::string> out;
        MyListCtrl* ctrl = frame->GetListPanel()->GetListCtrl();
        for (long i = 0; i < ctrl->GetItemCount(); ++i)
            out.push_back(s(ctrl->GetItemText(i, 0)));
        return out;
    }
    std::vector<std::string> selected()
    {
        std::vector<std::string> out;
        MyListCtrl* ctrl = frame->GetListPanel()->GetListCtrl();
        // Starting from -1, GetNextItem returns each selected row in order and returns -1 after
        // the last one, which ends the loop.
        for (long i = -1; (i = ctrl->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) >= 0;)
            out.push_back(s(ctrl->GetItemText(i, 0)));
        return out;
    }
    std::vector<std::string> stripLabels()
    {
        std::vector<std::string> out;
        for (auto* b : frame->GetTagWindow()->GetTagPanel()->GetButtons())
            out.push_back(s(b->GetLabel()));
        return out;
    }
    void selectTag(int tagId)
    {
        for (auto* b : frame->GetTagWindow()->GetTagPanel()->GetButtons())
            if (b->GetId() == tagId)
                ClickDown(b);
        // Fails the test if no strip button had this id or the click did not select the tag.
        ASSERT_EQ(frame->GetTagWindow()->GetSelectedTag(), tagId);
    }
    // Static so the capture-less lambda in the second test can call it.
    static std::vector<int> checkedBoxes(QuickNoteDialog& d)
    {
        std::vector<int> ids;
        for (wxBitmapCheckBox* box : d.GetTagBoxes())
            if (box->GetValue())
                ids.push_back(box->GetId());
        return ids;
    }
};

} // namespace

TEST_F(QuickNoteFrameTest, TheNoteIsListedSelectedTaggedAndPreviewed)
{
    selectTag(work);
    frame->TogglePreview();
    ASSERT_TRUE(frame->IsPreviewShown());
    const int loads = frame->GetListPanel()->GetModel().loadCount();

    wxTEST_DIALOG(ClickButton(frame->GetTopPanel()->GetQuickNoteButton()),
                  ExpectScripted<QuickNoteDialog>([&](QuickNoteDialog& d) {
                      // The dialog opens with the strip's selected tag already checked.
                      EXPECT_EQ(checkedBoxes(d), std::vector<int>{work});
                      d.GetFileNameCtrl()->ChangeValue("todo");
                      d.GetNoteTextCtrl()->ChangeValue("first\nsecond");
                      d.GetNewTagsCtrl()->ChangeValue("urgent");
                      d.GetDescriptionCtrl()->ChangeValue("things to do");
                      ClickButton(d.GetOkButton());
                  }));

    const DocumentDO note = DocumentDAOBase::findByName("todo.txt", TestFolderDb());
    // The stored tags combine the typed new tag with the checked "work".
    EXPECT_EQ(s(note.getTags()), "urgent,work");
    EXPECT_EQ(s(note.getDescription()), "things to do");
    // a.txt lacks "work", so the filter by that tag leaves only the note.
    EXPECT_EQ(listed(), std::vector<std::string>{"todo.txt"}); // the list still shows the tag "work"
    EXPECT_EQ(selected(), std::vector<std::string>{"todo.txt"});
    EXPECT_EQ(frame->GetListPanel()->GetCurrentDocId(), note.getId());
    EXPECT_EQ(frame->GetTagWindow()->GetSelectedTag(), work);
    EXPECT_EQ(stripLabels(), (std::vector<std::string>{"All Files", "urgent", "work"}));
    EXPECT_NE(frame->GetDetailWindow()->GetPreview().text.Find("todo.txt"), wxNOT_FOUND);
    EXPECT_TRUE(reports.texts().empty());
    // An unchanged load count shows the note was added to the list without re-reading the folder.
    EXPECT_EQ(frame->GetListPanel()->GetModel().loadCount(), loads) << "the note came in without reading the folder";
    // The folder's monitor sees our own write too: still one row, still selected.
    PumpEvents(600);
    EXPECT_EQ(listed(), std::vector<std::string>{"todo.txt"});
    EXPECT_EQ(selected(), std::vector<std::string>{"todo.txt"});
}

TEST_F(QuickNoteFrameTest, CtrlNWithAllFilesChecksNoTagAndClosingChangesNothing)
{
    // Sends the menu command directly, as the keyboard shortcut would, while "All Files" is still
    // selected.
    wxCommandEvent menu(wxEVT_MENU, KestrelmoorFrame::ID_QuickNote);
    menu.SetEventObject(frame);
    // The expected modals come in order: the dialog, then "yes" to replacing a.txt, then "yes" to
    // discarding the note after Close.
    wxTEST_DIALOG(frame->ProcessWindowEvent(menu), ExpectScripted<QuickNoteDialog>([](QuickNoteDialog& d) {
                      EXPECT_TRUE(checkedBoxes(d).empty());
                      d.GetFileNameCtrl()->ChangeValue("a");
                      ClickButton(d.GetOkButton());
                      d.Close();
                  }),
                  wxExpectModal<wxMessageDialog>(wxID_YES).Describe("replace a.txt?"),
                  wxExpectModal<wxMessageDialog>(wxID_YES).Describe("discard this note?"));
    // Nothing changed: a single row, a.txt still holds "a", and the database holds one document.
    EXPECT_EQ(listed(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(ReadTextFile(ws.folderPath() + "a.txt"), "a");
    EXPECT_EQ(DocumentDAOBase::findAll(TestFolderDb()).size(), 1u);
}
