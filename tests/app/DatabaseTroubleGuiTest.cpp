// The main window with a folder database that is locked, broken or not a database: it opens
// within seconds, says once which file and what to do, shows that folder as unavailable and
// the others as usual. What the user types or ticks while another program locks the database
// is kept and saved when the lock goes.
#include "app/Kestrelmoor.h"
#include "app/KestrelmoorFrame.h"
#include "controls/wxBitmapCheckBox.h"
#include "controls/wxBitmapRadioButton.h"
#include "detail/DetailPanel.h"
#include "detail/DetailWindow.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "storage/DocumentDAOBase.h"
#include "storage/PendingWrites.h"
#include "storage/StorageContext.h"
#include "storage/TagDocDAO.h"
#include "tagging/MyBitmapRadioButton.h"
#include "filelist/QuickNoteDialog.h"
#include "tagging/TagDialog.h"
#include "tagging/TagPanel.h"
#include "tagging/TagWindow.h"
#include "tests/support/DialogScripts.h"
#include "tests/app/DatabaseFixtures.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/msgdlg.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/wxsqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>

namespace {

// Turns a wxString into UTF-8 so gtest failure messages can print it.
std::string s(const wxString& w) { return w.utf8_string(); }

// Modal-dialog expectation for a wxMessageDialog that also checks the message holds every given
// piece of text, in any order, and then answers wxID_OK.
class ExpectMessageWith : public wxExpectModal<wxMessageDialog>
{
public:
    explicit ExpectMessageWith(std::vector<wxString> parts) : wxExpectModal<wxMessageDialog>(wxID_OK), m_parts(std::move(parts)) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        // Each piece is looked for on its own; a missing one fails with the whole message and the
        // missing piece, but the dialog is still answered below so the test does not stall.
        for (const wxString& part : m_parts)
            EXPECT_NE(dlg->GetMessage().find(part), wxString::npos) << s(dlg->GetMessage()) << "\nlacks: " << s(part);
        // The base class answers with the wxID_OK given in the constructor.
        return wxExpectModal<wxMessageDialog>::OnInvoked(dlg);
    }

private:
    std::vector<wxString> m_parts;
};

// Builds two folders: the one current at start (called Other) with b.txt described "about b", and
// "Spoilt" with a.txt described "about a"; Other is current again when a test begins.
class DatabaseTroubleGuiTest : public ::testing::Test
{
protected:
    AppWorkspace ws{"Other"};
    // Null until open(); TearDown destroys it only when set, so a test that destroys the frame
    // itself must set it back to null.
    KestrelmoorFrame* frame = nullptr;
    int otherId = 0;
    int spoiltId = 0;
    // Spoilt's database path, read while Spoilt is the current folder because
    // GetCurrentDatabasePath follows the selection.
    wxString spoiltDb;

    void SetUp() override
    {
        otherId = wxGetApp().GetCurrentFolderId();
        ASSERT_TRUE(WriteTextFile(ws.folderPath() + "b.txt", "b"));
        // AddDocumentRow writes into the current folder's database, so each row is added right
        // after its folder is selected.
        AddDocumentRow("b.txt", "about b");
        spoiltId = ws.addFolder("Spoilt");
        ws.core().SelectFolder(spoiltId);
        spoiltDb = ws.core().GetCurrentDatabasePath();
        ASSERT_TRUE(WriteTextFile(ws.folderPath() + "a.txt", "a"));
        AddDocumentRow("a.txt", "about a");
        // Tests start from the healthy folder; each test chooses when to meet Spoilt.
        ws.core().SelectFolder(otherId);
    }

    void TearDown() override
    {
        // Drops writes still queued so they are not retried against the next test's database.
        PendingWrites::clear();
        if (frame)
            frame->Destroy();
        // Destroy only schedules deletion of a top-level window; pumping lets it happen before the
        // workspace is torn down.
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
        // Sends the menu event a folder menu item would send; SetInt(1) reports the item as
        // checked. It is processed at once, so the list can be read right after the call.
        wxCommandEvent event(wxEVT_MENU, frame->FolderMenuId(id));
        event.SetInt(1);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    std::vector<wxString> names()
    {
        std::vector<wxString> out;
        MyListCtrl* ctrl = frame->GetListPanel()->GetListCtrl();
        // Column 0 holds the file name.
        for (long i = 0; i < ctrl->GetItemCount(); ++i)
            out.push_back(ctrl->GetItemText(i, 0));
        return out;
    }

    // Field 0 of the status bar is where the folder's problem or the file count appears.
    wxString status() { return frame->GetStatusBar()->GetStatusText(0); }
};

} // namespace

// For each way of spoiling Spoilt, the app selects it as start-up does, opens the window and must
// show it with the problem in the status bar within the 20000 ms guard; the timings are printed as
// figures, not checked.
TEST_F(DatabaseTroubleGuiTest, TheWindowOpensWithinSecondsOnABrokenOrLockedFolderDatabase)
{
    struct Case
    {
        const char* name;
        std::function<void(std::unique_ptr<ExclusiveLock>&)> spoil;
        const char* says;
    };
    // Healthy bytes kept from before any spoiling, put back at the end of each case.
    const std::string good = ReadBytes(spoiltDb);
    const wxString db = spoiltDb;
    const Case cases[] = {
        {"locked", [&](auto& lock) { lock = std::make_unique<ExclusiveLock>(db); }, "locked by another program"},
        {"not SQLite", [&](auto&) { WriteBytes(db, "%PDF-1.4 not a database at all\n"); }, "not a usable"},
        {"truncated", [&](auto&) { WriteBytes(db, good.substr(0, 2500)); }, "not a usable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled only by the "locked" case; for the others reset() does nothing.
        std::unique_ptr<ExclusiveLock> lock;
        c.spoil(lock);
        // Taken after spoiling, so the later comparison shows the app neither writes to nor
        // repairs the broken file.
        const std::string before = ReadBytes(spoiltDb);

        // What the start-up does from choosing the folder on: select it, open the window.
        wxStopWatch watch;
        wxGetApp().SelectFolder(spoiltId);
        open();
        // Waits until the window is on screen and the status text names the spoilt database,
        // giving up after 20000 ms.
        const bool shown = PumpUntil([&] { return frame->IsShownOnScreen() && status().Contains(spoiltDb); }, 20000);
        std::printf("[ figure ] %-10s window shown, folder marked unavailable: %ld ms\n", c.name, watch.Time());
        ASSERT_TRUE(shown) << s(status());
        // The report is a single message naming the file, the kind of trouble and that other
        // folders stay usable; ReportUnavailableFolder returns true when it shows it.
        wxTEST_DIALOG(EXPECT_TRUE(frame->ReportUnavailableFolder()),
                      (ExpectMessageWith({spoiltDb, c.says, "other folders can be used"})));
        EXPECT_TRUE(names().empty());
        EXPECT_EQ(ReadBytes(spoiltDb), before) << "the database was written to";

        // The window is usable: the other folder is listed at once.
        watch.Start();
        // Switching away must list Other's single file right away, showing the window still works
        // with Spoilt unavailable.
        chooseFolder(otherId);
        EXPECT_EQ(names(), std::vector<wxString>{"b.txt"});
        EXPECT_EQ(status(), "1 file");
        std::printf("[ figure ] %-10s switch to the other folder: %ld ms\n", c.name, watch.Time());

        // The lock goes and the good bytes return, so choosing Spoilt again must list a.txt.
        lock.reset();
        WriteBytes(spoiltDb, good);
        chooseFolder(spoiltId);
        EXPECT_EQ(names(), std::vector<wxString>{"a.txt"});
        // Destroyed and nulled here so the next case's open() builds a fresh window and TearDown
        // does not destroy it twice.
        frame->Destroy();
        frame = nullptr;
        PumpEvents(50);
        // Leaves the selection as SetUp did for the next case.
        ws.core().SelectFolder(otherId);
    }
}

// A detail pane in its own frame shows b.txt; while an ExclusiveLock holds the database the user
// types twice and ticks a tag, and the edits must stay on screen, wait in PendingWrites, be
// reported once, and be written by retry once the lock is gone.
TEST_F(DatabaseTroubleGuiTest, WhatIsTypedOrTickedWhileLockedIsKeptAndSavedWhenTheLockGoes)
{
    const int doc = FindDocumentRow("b.txt").getId();
    // The tag made here is the only one, so it is the box picked by GetTagBoxes().at(0); the id
    // itself is not used afterwards.
    const int tag = AddTag("urgent");
    auto* host = new wxFrame(nullptr, wxID_ANY, "detail", wxPoint(0, 0), wxSize(500, 600));
    auto* detail = new DetailWindow(host, wxID_ANY, wxDefaultPosition, wxSize(400, 200), CurrentFolderContext());
    host->Show();
    // Lets the host frame lay out before the mouse is moved onto a tag box.
    PumpEvents(200);
    detail->ReloadTags(doc);
    detail->ShowDocument(doc);
    wxTextCtrl* field = detail->GetDetailPanel()->GetDescriptionCtrl();
    wxBitmapCheckBox* box = detail->GetDetailPanel()->GetTagBoxes().at(0);

    ReportRecorder reports;
    {
        // Held until the closing brace of this block, so every action inside meets the lock.
        ExclusiveLock lock(ws.core().GetCurrentDatabasePath());
        wxStopWatch watch;
        field->AppendText("!");
        // The first keystroke is timed apart from the next; only the first carries the hang guard.
        const long first = watch.Time();
        watch.Start();
        field->AppendText("?");
        const long second = watch.Time();
        std::printf("[ figure ] keystroke while locked: first %ld ms, next %ld ms\n", first, second);
        EXPECT_LT(first, 20000) << "hang guard";

        wxUIActionSimulator sim;
        // A real mouse click at the centre of the box, so the tick goes through the same events as
        // a user's.
        sim.MouseMove(box->GetScreenPosition() + wxPoint(box->GetSize().x / 2, box->GetSize().y / 2));
        PumpEvents(30);
        sim.MouseClick();
        // Waits until the box shows ticked.
        PumpUntil([&] { return box->GetValue(); });

        EXPECT_EQ(field->GetValue(), "about b!?");
        // Three changes leave two queued writes: the two keystrokes share one description write
        // holding the latest text, and the tick is the other.
        EXPECT_EQ(PendingWrites::count(), 2u) << "the description once (the latest text) and the tick";
        // One report for the whole lock, naming the database and saying the edits are kept.
        ASSERT_EQ(reports.texts().size(), 1u);
        EXPECT_TRUE(reports.texts()[0].Contains(ws.core().GetCurrentDatabasePath())) << s(reports.texts()[0]);
        EXPECT_TRUE(reports.texts()[0].Contains("kept")) << s(reports.texts()[0]);
        // While the lock holds, retry fails and keeps the queue.
        EXPECT_FALSE(PendingWrites::retry(TestFolderDb())) << "still locked";
    }
    // The lock's scope has ended, so the queued writes now go through.
    EXPECT_TRUE(PendingWrites::retry(TestFolderDb()));
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getDescription(), "about b!?");
    // The tick is stored both in the document's tags text and as one link row.
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getTags(), "urgent");
    EXPECT_EQ(TagDocDAO::findByType(doc, TestFolderDb()).size(), 1u);
    // A successful retry adds no second report.
    EXPECT_EQ(reports.texts().size(), 1u);
    (void)tag;

    // The host frame is not the fixture's, so it is destroyed here.
    host->Destroy();
    PumpEvents(50);
}

// The dialogs met by a lock: an answer given in Properties waits like the detail pane's edits;
// a rename, a delete and a quick note keep what was typed and try again when asked. While
// locked nothing is written; once the lock goes, exactly what the user gave is saved.
TEST_F(DatabaseTroubleGuiTest, WhatTheDialogsWereGivenWhileLockedIsKeptAndSavedWhenTheLockGoes)
{
    // A second file lets one case edit two files at once, and the tag "old" is what the rename
    // case renames.
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "c.txt", "c"));
    AddDocumentRow("c.txt", "about c");
    AddTag("old");
    open();
    // Other's database, the one every case locks.
    const wxString db = ws.core().GetCurrentDatabasePath();
    std::unique_ptr<ExclusiveLock> lock;
    // Starts another program's lock; called at the moment each flow needs it.
    auto take = [&] { lock = std::make_unique<ExclusiveLock>(db); };
    // Clears every selection (item -1 means all items), selects the named files and makes the
    // first of them the current document.
    auto select = [&](std::vector<wxString> files) {
        MyListCtrl* ctrl = frame->GetListPanel()->GetListCtrl();
        ctrl->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        for (long i = 0; i < ctrl->GetItemCount(); ++i)
            if (std::find(files.begin(), files.end(), ctrl->GetItemText(i, 0)) != files.end())
                ctrl->Select(i);
        frame->GetListPanel()->SetCurrentDocId(FindDocumentRow(files[0]).getId());
    };
    // Finds the tag strip's button with this label, or null when no such tag is shown.
    auto tagButton = [&](const wxString& label) -> MyBitmapRadioButton* {
        for (wxBitmapRadioButton* b : frame->GetTagWindow()->GetTagPanel()->GetButtons())
            if (b->GetLabel() == label)
                return static_cast<MyBitmapRadioButton*>(b);
        return nullptr;
    };
    // Delivers a menu command to the tag's button as if chosen from its menu; fails the case when
    // the tag is not shown.
    auto menu = [&](const wxString& tag, int item) {
        MyBitmapRadioButton* b = tagButton(tag);
        ASSERT_NE(b, nullptr) << s(tag);
        wxCommandEvent ev(wxEVT_MENU, item);
        ev.SetEventObject(b);
        b->GetEventHandler()->ProcessEvent(ev);
    };
    // Text of one column for a file, or "<missing>" when the file is not listed.
    auto row = [&](const wxString& file, int column) {
        MyListCtrl* ctrl = frame->GetListPanel()->GetListCtrl();
        for (long i = 0; i < ctrl->GetItemCount(); ++i)
            if (ctrl->GetItemText(i, 0) == file)
                return ctrl->GetItemText(i, column);
        return wxString("<missing>");
    };
    // Opens Properties on the given files, types tags and a description, then takes the lock just
    // before OK, so the save meets a lock that did not exist when the dialog opened.
    auto properties = [&](std::vector<wxString> files, wxString typedTags, wxString description) {
        select(files);
        wxTEST_DIALOG(frame->GetListPanel()->PropertiesOfSelection(), ExpectScripted<TagDialog>([&](TagDialog& dlg) {
                          // Only a single-file dialog is titled with the file name.
                          if (files.size() == 1) {
                              EXPECT_EQ(dlg.GetTitle(), files[0]) << "one file: titled with its name";
                          }
                          dlg.GetNewTagsCtrl()->ChangeValue(typedTags);
                          dlg.GetDescriptionCtrl()->ChangeValue(description);
                          take(); // the other program starts while the dialog is open
                          ClickButton(dlg.GetOkButton());
                      }));
    };

    // act ends either with the lock let go inside a flow that offers to try again, or with the
    // lock still held when the flow queued its write; the loop below tells the two apart by
    // whether lock is set.
    struct Case
    {
        const char* name;
        // What the user does; a flow that keeps the typed text lets the lock go when it
        // offers to try again, one that queues leaves the lock held.
        std::function<void()> act;
        std::function<void()> expectSaved;
    };
    // The cases run in order and share state: "delete a tag" removes the tag that "rename a tag"
    // made.
    const Case cases[] = {
        {"Properties of one file", [&] { properties({"b.txt"}, "urgent", "typed in Properties"); },
         [&] {
             EXPECT_EQ(FindDocumentRow("b.txt").getDescription(), "typed in Properties");
             EXPECT_EQ(FindDocumentRow("b.txt").getTags(), "urgent");
             EXPECT_EQ(row("b.txt", 1), "typed in Properties");
             // The other file keeps its description, so the write touched only the selected file.
             EXPECT_EQ(FindDocumentRow("c.txt").getDescription(), "about c");
         }},
        {"Properties of two files", [&] { properties({"b.txt", "c.txt"}, "both", "one for both"); },
         [&] {
             for (const char* file : {"b.txt", "c.txt"}) {
                 EXPECT_EQ(FindDocumentRow(file).getDescription(), "one for both") << file;
                 EXPECT_EQ(row(file, 1), "one for both") << file;
                 EXPECT_TRUE(FindDocumentRow(file).getTags().Contains("both")) << file;
             }
             EXPECT_NE(tagButton("both"), nullptr) << "the strip shows the tag made meanwhile";
         }},
        {"rename a tag",
         [&] {
             // Rename meets the lock after the name is typed; the message says nothing was saved,
             // the same dialog comes back holding the typed name, and letting the lock go there
             // makes the second OK save it.
             wxTEST_DIALOG(menu("old", MyBitmapRadioButton::ID_Rename),
                           ExpectScripted<wxTextEntryDialog>([&](wxTextEntryDialog& dlg) {
                               take();
                               dlg.SetValue("renamed");
                               dlg.SetReturnCode(wxID_OK);
                           }),
                           ExpectMessageWith({"has not been renamed", "nothing was saved yet", "kept"}),
                           ExpectScripted<wxTextEntryDialog>([&](wxTextEntryDialog& dlg) {
                               EXPECT_EQ(dlg.GetValue(), "renamed") << "the typed name comes back";
                               lock.reset();
                               dlg.SetReturnCode(wxID_OK);
                           }));
         },
         [&] {
             EXPECT_NE(tagButton("renamed"), nullptr);
             EXPECT_EQ(tagButton("old"), nullptr);
         }},
        {"delete a tag",
         [&] {
             // The lock is there before the menu: the first Yes confirms the delete, the second
             // message says nothing changed, and Yes after the lock goes tries again.
             take();
             wxTEST_DIALOG(menu("renamed", MyBitmapRadioButton::ID_Delete), wxExpectModal<wxMessageDialog>(wxID_YES),
                           ExpectScripted<wxMessageDialog>([&](wxMessageDialog& dlg) {
                               EXPECT_TRUE(dlg.GetMessage().Contains("nothing was changed yet")) << s(dlg.GetMessage());
                               lock.reset();
                               dlg.SetReturnCode(wxID_YES); // "Try again"
                           }));
         },
         [&] { EXPECT_EQ(tagButton("renamed"), nullptr); }},
        {"quick note",
         [&] {
             // Set by RunQuickNote; above 0 means the note was saved as a document.
             int id = 0;
             take();
             // The first OK meets the lock and the message says it is kept; the dialog reopens
             // with the text and tags, the file not yet created, and after the lock goes the
             // second OK saves them.
             wxTEST_DIALOG(id = RunQuickNote(CurrentFolderContext(), 0),
                           ExpectScripted<QuickNoteDialog>([&](QuickNoteDialog& dlg) {
                               dlg.GetFileNameCtrl()->ChangeValue("Minutes");
                               dlg.GetNoteTextCtrl()->ChangeValue("precious text");
                               dlg.GetNewTagsCtrl()->ChangeValue("meeting");
                               ClickButton(dlg.GetOkButton());
                           }),
                           ExpectMessageWith({"has not been saved", "kept"}),
                           ExpectScripted<QuickNoteDialog>([&](QuickNoteDialog& dlg) {
                               EXPECT_EQ(dlg.GetNoteTextCtrl()->GetValue(), "precious text");
                               EXPECT_EQ(dlg.GetNewTagsCtrl()->GetValue(), "meeting");
                               EXPECT_FALSE(wxFileExists(ws.folderPath() + "Minutes.txt"));
                               lock.reset();
                               ClickButton(dlg.GetOkButton());
                           }));
             EXPECT_GT(id, 0);
         },
         [&] {
             EXPECT_EQ(ReadTextFile(ws.folderPath() + "Minutes.txt"), "precious text");
             EXPECT_EQ(FindDocumentRow("Minutes.txt").getTags(), "meeting");
         }},
    };
    // Each case gets its own report recorder and a copy of the database bytes taken before it
    // acts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRecorder reports;
        const std::string before = ReadBytes(db);
        c.act();
        // Only a flow that queued leaves the lock held: it must have queued something, fail to
        // retry, leave the file's bytes untouched, and name the database and Properties in its one
        // report, before the lock goes and the retry writes.
        if (lock) {
            EXPECT_GT(PendingWrites::count(), 0u);
            EXPECT_FALSE(PendingWrites::retry(TestFolderDb())) << "still locked";
            EXPECT_EQ(ReadBytes(db), before) << "written during the lock";
            ASSERT_FALSE(reports.texts().empty());
            EXPECT_TRUE(reports.texts()[0].Contains(db)) << s(reports.texts()[0]);
            EXPECT_TRUE(reports.texts()[0].Contains("Properties")) << s(reports.texts()[0]);
            lock.reset();
            EXPECT_TRUE(PendingWrites::retry(TestFolderDb()));
        }
        // Every case ends with nothing left queued, whichever path it took.
        EXPECT_EQ(PendingWrites::count(), 0u);
        EXPECT_LE(reports.texts().size(), 1u) << "the lock is told once";
        c.expectSaved();
        // Clears what StorageContext holds for this database after the lock has gone, so each case
        // starts in the same state.
        StorageContext::forgetBusy(db);
    }

    // A dialog opened during the lock could show nothing the file holds: it is not opened.
    select({"b.txt"});
    take();
    const std::string before = ReadBytes(db);
    wxTEST_DIALOG(frame->GetListPanel()->PropertiesOfSelection(),
                  ExpectMessageWith({"cannot be opened for editing now", "nothing has been changed", db}));
    EXPECT_EQ(PendingWrites::count(), 0u);
    lock.reset();
    EXPECT_EQ(ReadBytes(db), before);
}
