// The main window and the window-less modes with a folder whose directory is away: the
// user is told which directory, nothing is created or written there, no row is lost, and
// the other folders go on working.
#include "app/Kestrelmoor.h"
#include "app/KestrelmoorFrame.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "storage/DocumentDAOBase.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

std::string s(const wxString& w) { return w.utf8_string(); }

// Expects a message box whose text contains every one of `parts`; answers OK.
class ExpectMessageWith : public wxExpectModal<wxMessageDialog>
{
public:
    explicit ExpectMessageWith(std::vector<wxString> parts) : wxExpectModal<wxMessageDialog>(wxID_OK), m_parts(std::move(parts)) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        for (const wxString& part : m_parts)
            EXPECT_NE(dlg->GetMessage().find(part), wxString::npos) << s(dlg->GetMessage()) << "\nlacks: " << s(part);
        return wxExpectModal<wxMessageDialog>::OnInvoked(dlg);
    }

private:
    std::vector<wxString> m_parts;
};

bool IsDirectory(const wxString& path)
{
    struct stat st;
    return ::stat(path.fn_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class UnavailableFolderTest : public ::testing::Test
{
protected:
    AppWorkspace ws;
    KestrelmoorFrame* frame = nullptr;
    int testId = 0;
    int awayId = 0;
    wxString awayDir; // no trailing "/"
    TempDir elsewhere;

    void SetUp() override
    {
        testId = wxGetApp().GetCurrentFolderId();
        ASSERT_TRUE(WriteTextFile(ws.folderPath() + "here.txt", "here"));
        // A second folder with a described file, whose directory then goes away.
        awayId = ws.addFolder("Away");
        ws.core().SelectFolder(awayId);
        awayDir = ws.core().GetCurrentFolderPath().BeforeLast('/');
        ASSERT_TRUE(WriteTextFile(awayDir + "/plan.txt", "plan"));
        AddDocumentRow("plan.txt", "the plan");
        ws.core().SelectFolder(testId);
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        PumpEvents(50);
    }

    void takeAway() { ASSERT_EQ(0, std::rename(awayDir.fn_str(), elsewhere.file("Away").fn_str())); }
    void bringBack() { ASSERT_EQ(0, std::rename(elsewhere.file("Away").fn_str(), awayDir.fn_str())); }

    void open()
    {
        frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(10, 10), wxSize(800, 570),
                                     wxDEFAULT_FRAME_STYLE, "Main Frame");
        frame->Show();
        PumpEvents(100);
    }

    void chooseFolder(int id)
    {
        wxCommandEvent event(wxEVT_MENU, frame->FolderMenuId(id));
        event.SetInt(1);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    std::vector<wxString> names()
    {
        std::vector<wxString> out;
        MyListCtrl* ctrl = frame->GetListPanel()->GetListCtrl();
        for (long i = 0; i < ctrl->GetItemCount(); ++i)
            out.push_back(ctrl->GetItemText(i, 0));
        return out;
    }

    wxString status() { return frame->GetStatusBar()->GetStatusText(0); }
};

} // namespace

TEST_F(UnavailableFolderTest, SwitchingToAFolderThatIsAwayTellsWhyKeepsItsRowsAndShowsItWhenItIsBack)
{
    open();
    takeAway();

    wxTEST_DIALOG(chooseFolder(awayId), (ExpectMessageWith({awayDir, "not available"})));
    EXPECT_EQ(frame->GetTitle(), "Kestrelmoor: Away");
    EXPECT_TRUE(names().empty());
    EXPECT_NE(status().find(awayDir), wxString::npos) << s(status());
    EXPECT_FALSE(wxFileName::Exists(awayDir)) << "the folder directory was made again";
    EXPECT_EQ(DocumentDAOBase::findByName("plan.txt", TestFolderDb()).getDescription(), "the plan");

    // Reloads (a tag click, a search keystroke) neither show a box nor lose the reason.
    {
        LogCapture log;
        frame->GetListPanel()->LoadFiles(0);
        EXPECT_TRUE(log.errors().empty());
    }
    EXPECT_NE(status().find(awayDir), wxString::npos) << s(status());

    // The other folder works as before, without a message.
    chooseFolder(testId);
    EXPECT_EQ(names(), std::vector<wxString>{"here.txt"});
    EXPECT_EQ(status(), "1 file");

    bringBack();
    chooseFolder(awayId);
    EXPECT_EQ(names(), std::vector<wxString>{"plan.txt"});
    EXPECT_EQ(frame->GetListPanel()->GetListCtrl()->GetItemText(0, 1), "the plan");
    EXPECT_EQ(status(), "1 file");
}

TEST_F(UnavailableFolderTest, NothingIsImportedOrNotedIntoAFolderThatIsAway)
{
    takeAway();
    ws.core().SelectFolder(awayId);
    const wxString dropped = elsewhere.file("dropped.txt");
    ASSERT_TRUE(WriteTextFile(dropped, "keep me"));

    // Files dropped on the folder's launcher: refused before any tag dialog.
    bool imported = true;
    wxTEST_DIALOG((imported = wxGetApp().ImportFromLauncher({dropped}, true)),
                  (ExpectMessageWith({awayDir, "Nothing was imported"})));
    EXPECT_FALSE(imported);
    EXPECT_EQ(ReadTextFile(dropped), "keep me");

    // A start with N held: refused before the quick-note dialog opens.
    int note = -1;
    wxTEST_DIALOG(note = wxGetApp().QuickNoteWithoutWindow(0), (ExpectMessageWith({awayDir, "quick note"})));
    EXPECT_EQ(note, 0);

    // The main window's quick note likewise.
    open();
    EXPECT_NE(status().find(awayDir), wxString::npos) << s(status());
    wxTEST_DIALOG(frame->QuickNote(), (ExpectMessageWith({awayDir, "quick note"})));

    EXPECT_FALSE(wxFileName::Exists(awayDir)) << "the folder directory was made";
    EXPECT_EQ(DocumentDAOBase::findAll(TestFolderDb()).size(), 1u);
    bringBack();
    EXPECT_TRUE(IsDirectory(awayDir));
    EXPECT_FALSE(frame->ReportUnavailableFolder()) << "no message for a folder that is there";
}

TEST_F(UnavailableFolderTest, FolderThatGoesWhileShownIsReportedAtOnceAndShownWhenBack)
{
    open();
    chooseFolder(awayId);
    ASSERT_EQ(names(), std::vector<wxString>{"plan.txt"});

    // Unmounted, deleted or moved away under the open window: the same message and status
    // line as when the folder is opened while it is away, and the program goes on.
    auto goAway = [&] {
        takeAway();
        EXPECT_TRUE(PumpUntil([&] { return status().find(awayDir) != wxString::npos; }, 3000)) << s(status());
        PumpEvents(300);
    };
    wxTEST_DIALOG(goAway(), (ExpectMessageWith({awayDir, "not available", "descriptions and tags are kept"})));
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(DocumentDAOBase::findByName("plan.txt", TestFolderDb()).getDescription(), "the plan");

    bringBack();
    EXPECT_TRUE(PumpUntil([&] { return names() == std::vector<wxString>{"plan.txt"}; }, 3000)) << s(status());
    EXPECT_EQ(status(), "1 file");
    EXPECT_EQ(frame->GetListPanel()->GetListCtrl()->GetItemText(0, 1), "the plan");
}
