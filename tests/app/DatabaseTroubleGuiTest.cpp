// The main window with a folder database that is locked, broken or not a database: it opens
// within seconds, says once which file and what to do, shows that folder as unavailable and
// the others as usual. What the user types or ticks while another program locks the database
// is kept and saved when the lock goes.
#include "app/Kestrelmoor.h"
#include "app/KestrelmoorFrame.h"
#include "app/MainWindows.h"
#include "controls/wxBitmapCheckBox.h"
#include "detail/DetailPanel.h"
#include "detail/DetailWindow.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "storage/DocumentDAOBase.h"
#include "storage/PendingWrites.h"
#include "storage/TagDocDAO.h"
#include "tests/app/DatabaseFixtures.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/wxsqlite3.h>

#include <cstdio>
#include <fstream>
#include <functional>

namespace {

std::string s(const wxString& w) { return w.utf8_string(); }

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

class DatabaseTroubleGuiTest : public ::testing::Test
{
protected:
    AppWorkspace ws{"Other"};
    KestrelmoorFrame* frame = nullptr;
    int otherId = 0;
    int spoiltId = 0;
    wxString spoiltDb;

    void SetUp() override
    {
        otherId = wxGetApp().GetCurrentFolderId();
        ASSERT_TRUE(WriteTextFile(ws.folderPath() + "b.txt", "b"));
        AddDocumentRow("b.txt", "about b");
        spoiltId = ws.addFolder("Spoilt");
        ws.core().SelectFolder(spoiltId);
        spoiltDb = ws.core().GetFolderDatabasePath();
        ASSERT_TRUE(WriteTextFile(ws.folderPath() + "a.txt", "a"));
        AddDocumentRow("a.txt", "about a");
        ws.core().SelectFolder(otherId);
    }

    void TearDown() override
    {
        PendingWrites::clear();
        if (frame)
            frame->Destroy();
        PumpEvents(50);
    }

    void open()
    {
        frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(10, 10), wxSize(800, 570),
                                     wxDEFAULT_FRAME_STYLE, "Main Frame");
        frame->Show();
    }

    void chooseFolder(int id)
    {
        wxCommandEvent event(wxEVT_MENU, KestrelmoorFrame::ID_FolderFirst + id);
        event.SetInt(1);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    std::vector<wxString> names()
    {
        std::vector<wxString> out;
        MyListCtrl* ctrl = GetListPanel()->GetListCtrl();
        for (long i = 0; i < ctrl->GetItemCount(); ++i)
            out.push_back(ctrl->GetItemText(i, 0));
        return out;
    }

    wxString status() { return frame->GetStatusBar()->GetStatusText(0); }
};

} // namespace

TEST_F(DatabaseTroubleGuiTest, TheWindowOpensWithinSecondsOnABrokenOrLockedFolderDatabase)
{
    struct Case
    {
        const char* name;
        std::function<void(std::unique_ptr<ExclusiveLock>&)> spoil;
        const char* says;
    };
    const std::string good = ReadBytes(spoiltDb);
    const wxString db = spoiltDb;
    const Case cases[] = {
        {"locked", [&](auto& lock) { lock = std::make_unique<ExclusiveLock>(db); }, "locked by another program"},
        {"not SQLite", [&](auto&) { WriteBytes(db, "%PDF-1.4 not a database at all\n"); }, "not a usable"},
        {"truncated", [&](auto&) { WriteBytes(db, good.substr(0, 2500)); }, "not a usable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ExclusiveLock> lock;
        c.spoil(lock);
        const std::string before = ReadBytes(spoiltDb);

        // What the start-up does from choosing the folder on: select it, open the window.
        wxStopWatch watch;
        wxGetApp().SelectFolder(spoiltId);
        open();
        const bool shown = PumpUntil([&] { return frame->IsShownOnScreen() && status().Contains(spoiltDb); }, 20000);
        std::printf("[ figure ] %-10s window shown, folder marked unavailable: %ld ms\n", c.name, watch.Time());
        ASSERT_TRUE(shown) << s(status());
        wxTEST_DIALOG(EXPECT_TRUE(frame->ReportUnavailableFolder()),
                      (ExpectMessageWith({spoiltDb, c.says, "other folders can be used"})));
        EXPECT_TRUE(names().empty());
        EXPECT_EQ(ReadBytes(spoiltDb), before) << "the database was written to";

        // The window is usable: the other folder is listed at once.
        watch.Start();
        chooseFolder(otherId);
        EXPECT_EQ(names(), std::vector<wxString>{"b.txt"});
        EXPECT_EQ(status(), "1 file");
        std::printf("[ figure ] %-10s switch to the other folder: %ld ms\n", c.name, watch.Time());

        lock.reset();
        WriteBytes(spoiltDb, good);
        chooseFolder(spoiltId);
        EXPECT_EQ(names(), std::vector<wxString>{"a.txt"});
        frame->Destroy();
        frame = nullptr;
        PumpEvents(50);
        ws.core().SelectFolder(otherId);
    }
}

TEST_F(DatabaseTroubleGuiTest, WhatIsTypedOrTickedWhileLockedIsKeptAndSavedWhenTheLockGoes)
{
    const int doc = FindDocumentRow("b.txt").getId();
    const int tag = AddTag("urgent");
    auto* host = new wxFrame(nullptr, wxID_ANY, "detail", wxPoint(0, 0), wxSize(500, 600));
    auto* detail = new DetailWindow(host, wxID_ANY, wxDefaultPosition, wxSize(400, 200));
    SetDetailWindow(detail);
    host->Show();
    PumpEvents(200);
    detail->ReloadTags(doc);
    detail->ShowDocument(doc);
    wxTextCtrl* field = detail->GetDetailPanel()->GetDescriptionCtrl();
    wxBitmapCheckBox* box = detail->GetDetailPanel()->GetTagBoxes().at(0);

    ReportRecorder reports;
    {
        ExclusiveLock lock(ws.core().GetFolderDatabasePath());
        wxStopWatch watch;
        field->AppendText("!");
        const long first = watch.Time();
        watch.Start();
        field->AppendText("?");
        const long second = watch.Time();
        std::printf("[ figure ] keystroke while locked: first %ld ms, next %ld ms\n", first, second);
        EXPECT_LT(first, 20000) << "hang guard";

        wxUIActionSimulator sim;
        sim.MouseMove(box->GetScreenPosition() + wxPoint(box->GetSize().x / 2, box->GetSize().y / 2));
        PumpEvents(30);
        sim.MouseClick();
        PumpUntil([&] { return box->GetValue(); });

        EXPECT_EQ(field->GetValue(), "about b!?");
        EXPECT_EQ(PendingWrites::count(), 2u) << "the description once (the latest text) and the tick";
        ASSERT_EQ(reports.texts().size(), 1u);
        EXPECT_TRUE(reports.texts()[0].Contains(ws.core().GetFolderDatabasePath())) << s(reports.texts()[0]);
        EXPECT_TRUE(reports.texts()[0].Contains("kept")) << s(reports.texts()[0]);
        EXPECT_FALSE(PendingWrites::retry()) << "still locked";
    }
    EXPECT_TRUE(PendingWrites::retry());
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(doc).getDescription(), "about b!?");
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(doc).getTags(), "urgent");
    EXPECT_EQ(TagDocDAO::findByType(doc).size(), 1u);
    EXPECT_EQ(reports.texts().size(), 1u);
    (void)tag;

    SetDetailWindow(nullptr);
    host->Destroy();
    PumpEvents(50);
}
