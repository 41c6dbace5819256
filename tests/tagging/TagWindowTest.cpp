/*
 * Checks the tag strip as it sits beside the file list and the detail pane. The fixture writes
 * four files, tags a.txt with work and Home, b.txt with work and c.txt with zeta, and leaves d.txt
 * untagged. It then builds the list, the detail window, the strip and the PaneMediator that joins
 * them, in that order, so the list and the strip both start from the stored tags. Each test drives
 * the strip by direct events, by real simulated mouse and key input, or by menu commands sent to a
 * button, and then compares the buttons, list rows, status text and database.
 */
#include "tests/support/DialogScripts.h"

#include "app/PaneMediator.h"
#include "controls/wxBitmapRadioButton.h"
#include "detail/DetailPanel.h"
#include "detail/DetailWindow.h"
#include "filelist/FolderModel.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "platform/Accessibility.h"
#include "storage/AppServices.h"
#include "storage/Connection.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "tagging/MyBitmapRadioButton.h"
#include "tagging/TagPanel.h"
#include "tagging/TagResults.h"
#include "tagging/TagWindow.h"
#include "tagging/UndoHistory.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>

namespace {

// UTF-8 std::string so gtest compares and prints plain strings instead of wxString.
std::string s(const wxString& w) { return w.utf8_string(); }

// The main window's panes as the frame arranges them: tag strip, file list, detail pane.
class TagStripTest : public ::testing::Test
{
protected:
    AppWorkspace ws;
    ReportRecorder reports;
    wxFrame* frame = nullptr;
    ListPanel* list = nullptr;
    DetailWindow* detail = nullptr;
    TagWindow* strip = nullptr;
    // Is given the frame and all three panes; TearDown resets it before the frame is destroyed, so
    // it never outlives them.
    std::unique_ptr<PaneMediator> mediator;

    void SetUp() override
    {
        // d.txt is never tagged here, which is why "not zeta" and All Files filters list it.
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
            WriteTextFile(ws.folderPath() + name, name);
        frame = new wxFrame(nullptr, wxID_ANY, "test", wxPoint(0, 0), wxSize(900, 500));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        list = new ListPanel(frame, frame, CurrentFolderContext()); // creates the document rows
        detail = new DetailWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(250, 400), CurrentFolderContext());
        // docId inside tag() needs the document rows that the ListPanel constructor makes, so
        // these calls must come after it.
        tag("a.txt", "work,Home");
        tag("b.txt", "work");
        tag("c.txt", "zeta");
        list->LoadFiles(0); // the tags were given behind the list's back
        // Created after the tags are stored, so its first build already has buttons for Home, work
        // and zeta.
        strip = new TagWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(100, 6000), TestFolder());
        // The main frame's part that carries a tag's click to the list and the detail pane.
        mediator = std::make_unique<PaneMediator>(frame, PaneMediator::Panes{frame, list, strip, detail});
        sizer->Add(strip, 0, wxEXPAND);
        sizer->Add(list, 1, wxEXPAND);
        sizer->Add(detail, 0, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        // Lets the show and layout events run before a test reads sizes or screen positions.
        PumpEvents(50);
    }

    void TearDown() override
    {
        mediator.reset();
        // A top-level window's Destroy only schedules deletion for idle time; the pump lets it
        // happen before the next test.
        frame->Destroy();
        PumpEvents(50);
    }

    // Looked up by name on every call, so the value follows the database as it is now.
    int docId(const wxString& name) { return DocumentDAOBase::findByName(name, TestFolderDb()).getId(); }
    int tagId(const wxString& name) { return TagDAO::findByName(name, TestFolderDb()).getId(); }
    // Goes through applyTagResults with a comma list of new tag names, as the tag dialog's results
    // would; the list is not told, so callers reload or refresh it.
    void tag(const wxString& file, const wxString& tags)
    {
        TagDialogResults r;
        r.docId = docId(file);
        r.newTags = tags;
        applyTagResults(TestFolder(), r);
    }

    // The buttons the panel holds right now, in panel order, so labels() and checked() follow the
    // drawn order.
    std::vector<wxBitmapRadioButton*> buttons() { return strip->GetTagPanel()->GetButtons(); }
    std::vector<std::string> labels()
    {
        std::vector<std::string> out;
        for (auto* b : buttons())
            out.push_back(s(b->GetLabel()));
        return out;
    }
    // Button window ids equal tag ids, with 0 for All Files; nullptr means no such button, which
    // tests use to see that a tag's button is gone.
    MyBitmapRadioButton* button(int id)
    {
        for (auto* b : buttons())
            if (b->GetId() == id)
                return static_cast<MyBitmapRadioButton*>(b);
        return nullptr;
    }
    // Ids in panel order, e.g. {home, work} when both are combined, because Home sorts before
    // work.
    std::vector<int> checked()
    {
        std::vector<int> ids;
        for (auto* b : buttons())
            if (b->GetValue())
                ids.push_back(b->GetId());
        return ids;
    }
    void click(wxWindow* w) { ClickDown(w); }
    // Sends the menu command straight to the button's handler, as if chosen from its context menu,
    // without popping up a menu; the ASSERT only leaves this helper.
    void menu(int tag, int item)
    {
        wxCommandEvent ev(wxEVT_MENU, item);
        MyBitmapRadioButton* b = button(tag);
        ASSERT_NE(b, nullptr);
        ev.SetEventObject(b);
        b->GetEventHandler()->ProcessEvent(ev);
    }
    // The names of the listed files, in list order.
    std::vector<std::string> listed()
    {
        std::vector<std::string> names;
        for (const auto& row : list->GetModel().rows())
            names.push_back(s(list->GetModel().cellText(row, FolderModel::ColName)));
        // Guards against the model and the list control disagreeing about how many rows are shown.
        EXPECT_EQ(list->GetListCtrl()->GetItemCount(), static_cast<int>(names.size()));
        return names;
    }
    std::string tagsCell(const wxString& file)
    {
        const FolderModel& model = list->GetModel();
        const int row = model.findRow(docId(file));
        // "<missing>" tells a file that is not listed apart from a listed file whose tags cell is
        // empty.
        return row < 0 ? "<missing>" : s(model.cellText(model.rows()[row], FolderModel::ColTags));
    }
    bool detailBlank()
    {
        // Blank means both no preview and no document in the detail panel.
        return detail->GetPreview().kind == PreviewContent::Blank && detail->GetDetailPanel()->GetDocId() == 0;
    }
};

using Names = std::vector<std::string>;

} // namespace

// Uses its own workspace with no tags at all, so only the All Files button exists, with id 0,
// checked and selected.
TEST(TagStripEmpty, WithoutTagsOnlyAllFilesShowsChecked)
{
    AppWorkspace ws;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "test");
    auto* strip = new TagWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(100, 6000), TestFolder());
    const auto buttons = strip->GetTagPanel()->GetButtons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->GetLabel(), "All Files");
    EXPECT_EQ(buttons[0]->GetId(), 0);
    EXPECT_TRUE(buttons[0]->GetValue());
    EXPECT_EQ(strip->GetSelectedTag(), 0);
    frame->Destroy();
}

TEST_F(TagStripTest, ButtonsFollowTheNamesIgnoringCase)
{
    EXPECT_EQ(labels(), (Names{"All Files", "Home", "work", "zeta"}));
    EXPECT_EQ(checked(), std::vector<int>{0});
    EXPECT_EQ(listed(), (Names{"a.txt", "b.txt", "c.txt", "d.txt"}));
    // The strip is as wide as its widest button plus a scroll bar.
    int widest = 0;
    for (auto* b : buttons())
        widest = std::max(widest, b->GetSize().x);
    // The strip may be up to 60 px wider than its widest button, to leave room for the scroll bar
    // and margins.
    EXPECT_GE(strip->GetSize().x, widest);
    EXPECT_LE(strip->GetSize().x, widest + 60);
}

TEST_F(TagStripTest, ClickingATagFiltersTheListAndEmptiesTheDetailPane)
{
    const int work = tagId("work");
    // Shows a document first so that the click's blanking of the detail pane can be seen.
    detail->ShowDocument(docId("c.txt"));
    ASSERT_FALSE(detailBlank());

    click(button(work));
    EXPECT_EQ(strip->GetSelectedTag(), work);
    EXPECT_EQ(checked(), std::vector<int>{work});
    EXPECT_EQ(listed(), (Names{"a.txt", "b.txt"}));
    EXPECT_EQ(list->GetCurrentTag(), work);
    EXPECT_TRUE(detailBlank());

    // A click on the checked button changes nothing; a new file (untagged) comes in through
    // the folder's monitor.
    WriteTextFile(ws.folderPath() + "e.txt", "e");
    detail->ShowDocument(docId("a.txt"));
    click(button(work));
    EXPECT_EQ(listed(), (Names{"a.txt", "b.txt"}));
    EXPECT_FALSE(detailBlank());

    // The load count taken here must still hold after e.txt appears, so returning to All Files
    // refilters what the model has rather than reading the folder again.
    const int loads = list->GetModel().loadCount();
    click(button(0));
    EXPECT_EQ(strip->GetSelectedTag(), 0);
    EXPECT_EQ(checked(), std::vector<int>{0});
    EXPECT_TRUE(PumpUntil([&] { return listed() == Names{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}; }));
    EXPECT_TRUE(detailBlank());
    EXPECT_EQ(loads, list->GetModel().loadCount()) << "a tag click never reads the folder again";
}

TEST_F(TagStripTest, ARealMouseClickSelectsTheTag)
{
    const int zeta = tagId("zeta");
    // Real OS input, unlike ClickDown; the pointer is moved to the button's centre and events are
    // pumped so the hover arrives before the click.
    wxUIActionSimulator sim;
    const wxRect r = button(zeta)->GetScreenRect();
    sim.MouseMove(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
    PumpEvents(50);
    sim.MouseClick();
    // A simulated click arrives asynchronously, hence waiting instead of checking at once.
    EXPECT_TRUE(PumpUntil([&] { return strip->GetSelectedTag() == zeta; }));
    EXPECT_EQ(listed(), (Names{"c.txt"}));
}

TEST_F(TagStripTest, OnlyTagButtonsHaveRenameAndDelete)
{
    // All Files offers no menu, so it can be neither renamed nor deleted.
    EXPECT_EQ(button(0)->CreateContextMenu(), nullptr);
    const auto m = button(tagId("zeta"))->CreateContextMenu();
    ASSERT_NE(m, nullptr);
    // Four entries: Rename, Delete, a separator, then Remove unused tags.
    ASSERT_EQ(m->GetMenuItemCount(), 4u);
    EXPECT_EQ(m->FindItemByPosition(0)->GetItemLabelText(), "Rename");
    EXPECT_EQ(m->FindItemByPosition(0)->GetId(), MyBitmapRadioButton::ID_Rename);
    EXPECT_EQ(m->FindItemByPosition(1)->GetItemLabelText(), "Delete");
    EXPECT_EQ(m->FindItemByPosition(1)->GetId(), MyBitmapRadioButton::ID_Delete);
    EXPECT_TRUE(m->FindItemByPosition(2)->IsSeparator());
    EXPECT_EQ(m->FindItemByPosition(3)->GetItemLabelText(), "Remove unused tags");

    // A right click on "All Files" opens nothing (an open menu would wait for the user).
    wxContextMenuEvent ev(wxEVT_CONTEXT_MENU, 0, wxDefaultPosition);
    ev.SetEventObject(button(0));
    // Passes if processing returns; an opened menu would block here.
    button(0)->GetEventHandler()->ProcessEvent(ev);
}

// The real menu, chosen with the keyboard: the button that opened it is replaced by the
// rebuild while its menu is still unwinding, and must outlive that.
TEST_F(TagStripTest, RightClickMenuDeletesTheTag)
{
    const int zeta = tagId("zeta");
    const wxRect r = button(zeta)->GetScreenRect();
    wxUIActionSimulator sim;
    sim.MouseMove(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
    PumpEvents(50);
    // Fires 500 ms later, while the popup menu's own loop is running; two Downs and Return pick
    // Delete, the second item, as the expected confirmation dialog shows.
    wxTimer chooser;
    chooser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxUIActionSimulator keys;
        keys.Char(WXK_DOWN);
        keys.Char(WXK_DOWN);
        keys.Char(WXK_RETURN);
    });
    chooser.StartOnce(500);
    {
        // The block waits up to five seconds for zeta's button to vanish, while the confirmation
        // box is answered Yes.
        wxTEST_DIALOG(
            {
                sim.MouseClick(wxMOUSE_BTN_RIGHT);
                EXPECT_TRUE(PumpUntil([&] { return button(zeta) == nullptr; }, 5000));
            },
            wxExpectModal<wxMessageDialog>(wxID_YES).Describe("Confirm Tag Delete"));
    }
    // Lets the replaced buttons, including the one whose menu ran, be deleted once the handler has
    // unwound.
    PumpEvents(200);
    EXPECT_EQ(labels(), (Names{"All Files", "Home", "work"}));
    // Deleting the tag also cleared it from c.txt's tags cell.
    EXPECT_EQ(tagsCell("c.txt"), "");
}

// An "SQL Error" box during the reload that follows a rename runs a nested event loop
// while the renamed tag's old button is still inside its menu handler.
TEST_F(TagStripTest, AnErrorBoxDuringTheReloadDoesNotDeleteTheBusyButton)
{
    const int work = tagId("work");
    {
        Connection c(TestFolderDb());
        // Aborts every insert into the document table, so any folder reload that tried to add a
        // document would fail and report.
        c.db().ExecuteUpdate("CREATE TRIGGER no_new BEFORE INSERT ON document BEGIN SELECT RAISE(ABORT,'no'); END;");
    }
    // Kept only to compare identity through GetChildren().Find; it is never dereferenced.
    wxWindow* const busy = button(work);
    // Each report runs the event loop, as a modal message box does.
    struct Boxes : AppServices
    {
        std::function<void()> shown;
        void report(const wxString&, const wxString&) override { shown(); }
        void scheduleRetry() override {}
    } boxShower;
    int boxes = 0;
    boxShower.shown = [&] {
        ++boxes;
        PumpEvents(50);
        // Fails if the rebuild deleted the button while it was still inside its own menu handler.
        EXPECT_TRUE(strip->GetTagPanel()->GetChildren().Find(busy)) << "button deleted inside its own handler";
    };
    // install returns the services it replaced, which are put back right after the rename.
    AppServices* const before = Services::install(&boxShower);
    wxTEST_DIALOG(menu(work, MyBitmapRadioButton::ID_Rename), wxExpectModal<wxTextEntryDialog>("Alpha"));
    Services::install(before);
    EXPECT_EQ(boxes, 0) << "renaming a tag reads no folder, so it has nothing to fail on";
    EXPECT_EQ(s(TagDAO::findByPrimaryKey(work, TestFolderDb()).getName()), "Alpha");
    EXPECT_EQ(labels(), (Names{"All Files", "Alpha", "Home", "zeta"}));
    // The old button only leaves the panel once events are pumped after its handler ends.
    EXPECT_TRUE(PumpUntil([&] { return !strip->GetTagPanel()->GetChildren().Find(busy); }));
}

TEST_F(TagStripTest, RenameReordersTheButtonsAndRewritesTheTagsColumn)
{
    const int work = tagId("work");
    // Selecting work first shows that the rename keeps the selection and the filtered list.
    click(button(work));
    wxTEST_DIALOG(menu(work, MyBitmapRadioButton::ID_Rename), wxExpectModal<wxTextEntryDialog>("Alpha"));

    EXPECT_EQ(labels(), (Names{"All Files", "Alpha", "Home", "zeta"}));
    EXPECT_EQ(strip->GetSelectedTag(), work);
    EXPECT_EQ(checked(), std::vector<int>{work});
    EXPECT_EQ(listed(), (Names{"a.txt", "b.txt"}));
    // The tags cell is rewritten and re-sorted: "Home,work" becomes "Alpha,Home".
    EXPECT_EQ(tagsCell("a.txt"), "Alpha,Home");
    EXPECT_EQ(tagsCell("b.txt"), "Alpha");
    EXPECT_TRUE(reports.texts().empty());
    // Pumped so the replaced buttons are deleted before TearDown.
    PumpEvents(50); // the replaced buttons go once the event is over
}

TEST_F(TagStripTest, RenameCancelledOrRefusedKeepsTheOldName)
{
    const int work = tagId("work");
    // The false answer cancels the dialog, so nothing is renamed.
    wxTEST_DIALOG(menu(work, MyBitmapRadioButton::ID_Rename), wxExpectModal<wxTextEntryDialog>("other", false));
    EXPECT_EQ(s(TagDAO::findByPrimaryKey(work, TestFolderDb()).getName()), "work");

    // A taken name or one longer than a new tag may be is refused in plain words, and the
    // user may type again (here: gives up).
    for (const wxString& typed : {wxString("zeta"), wxString(21, 'x')}) {
        // Each refused name brings a "Tag error" box, answered OK, and then the entry dialog
        // again, which is cancelled here.
        wxTEST_DIALOG(menu(work, MyBitmapRadioButton::ID_Rename), wxExpectModal<wxTextEntryDialog>(typed),
                      wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Tag error"),
                      wxExpectModal<wxTextEntryDialog>("ignored", false));
        EXPECT_EQ(s(TagDAO::findByPrimaryKey(work, TestFolderDb()).getName()), "work");
    }
    EXPECT_EQ(labels(), (Names{"All Files", "Home", "work", "zeta"}));
    EXPECT_EQ(tagsCell("a.txt"), "Home,work");
    EXPECT_TRUE(reports.texts().empty()) << "no SQL Error box";

    // " zeta " is refused like "zeta", so spaces around a typed name do not make it new; "Zeta" is
    // then accepted.
    wxTEST_DIALOG(menu(work, MyBitmapRadioButton::ID_Rename), wxExpectModal<wxTextEntryDialog>(" zeta "),
                  wxExpectModal<wxMessageDialog>(wxID_OK), wxExpectModal<wxTextEntryDialog>("Zeta"));
    EXPECT_EQ(s(TagDAO::findByPrimaryKey(work, TestFolderDb()).getName()), "Zeta") << "letter case makes another tag";
    // Still four buttons: the rename replaced work's button and added none.
    EXPECT_EQ(labels().size(), 4u);
    PumpEvents(50);
}

TEST_F(TagStripTest, AnOverLongStoredTagIsDrawnShortened)
{
    // A tag far over the limit, as an older version could store it.
    const wxString huge(10000, 'w');
    {
        Connection c(TestFolderDb());
        // Stored straight into the table, past the length check that renames and new tags go
        // through.
        wxSQLite3Statement st = c.db().PrepareStatement("INSERT INTO tag(name) VALUES (?)");
        st.Bind(1, huge);
        st.ExecuteUpdate();
    }
    strip->RebuildTags(false, true);
    frame->Layout();
    PumpEvents(50);
    const int id = tagId(huge);
    ASSERT_NE(button(id), nullptr);
    EXPECT_EQ(button(id)->GetLabel(), huge) << "the control keeps the whole name";
    // The button is capped at the label width limit plus 40 px, however long the name.
    EXPECT_LE(button(id)->GetSize().x, wxBitmapCheckBox::kMaxLabelWidth + 40);
    EXPECT_LT(strip->GetSize().x, 500) << "the strip leaves room for the file list";
    EXPECT_GT(list->GetSize().x, 300);
}

TEST_F(TagStripTest, DeletingTheSelectedTagReturnsToAllFilesAndKeepsTheFiles)
{
    const int work = tagId("work");
    click(button(work));
    // Answering Yes to the confirmation deletes the selected tag.
    wxTEST_DIALOG(menu(work, MyBitmapRadioButton::ID_Delete), wxExpectModal<wxMessageDialog>(wxID_YES));

    EXPECT_EQ(labels(), (Names{"All Files", "Home", "zeta"}));
    EXPECT_EQ(strip->GetSelectedTag(), 0);
    EXPECT_EQ(checked(), std::vector<int>{0});
    EXPECT_EQ(listed(), (Names{"a.txt", "b.txt", "c.txt", "d.txt"}));
    EXPECT_EQ(tagsCell("a.txt"), "Home");
    EXPECT_EQ(tagsCell("b.txt"), "");
    // Deleting a tag unlinks it from files but leaves the files on disk.
    for (const char* name : {"a.txt", "b.txt"})
        EXPECT_TRUE(wxFileExists(ws.folderPath() + name)) << name;
    PumpEvents(50);
}

TEST_F(TagStripTest, DeletingAnotherTagKeepsTheSelection)
{
    const int work = tagId("work");
    const int home = tagId("Home");
    click(button(work));

    // Answering No leaves every button as it was.
    wxTEST_DIALOG(menu(home, MyBitmapRadioButton::ID_Delete), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_EQ(labels(), (Names{"All Files", "Home", "work", "zeta"}));

    // Deleting a tag other than the selected one keeps work checked and its filter, and drops Home
    // from a.txt's cell.
    wxTEST_DIALOG(menu(home, MyBitmapRadioButton::ID_Delete), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_EQ(labels(), (Names{"All Files", "work", "zeta"}));
    EXPECT_EQ(strip->GetSelectedTag(), work);
    EXPECT_EQ(checked(), std::vector<int>{work});
    EXPECT_EQ(listed(), (Names{"a.txt", "b.txt"}));
    EXPECT_EQ(tagsCell("a.txt"), "work");
}

TEST_F(TagStripTest, RebuildReloadsTheListUnlessToldToIgnoreTheChange)
{
    const int zeta = tagId("zeta");
    click(button(zeta));
    // d.txt now carries zeta too, plus a new tag "new tag".
    tag("d.txt", "zeta,new tag");
    list->RefreshAllRows(); // as the flows that tag files do

    detail->ShowDocument(docId("c.txt"));
    // With the second argument true the list is not reloaded: d.txt stays out of the zeta filter
    // and c.txt stays in the detail pane.
    strip->RebuildTags(false, true);
    EXPECT_EQ(labels(), (Names{"All Files", "Home", "new tag", "work", "zeta"}));
    EXPECT_EQ(checked(), std::vector<int>{zeta});
    EXPECT_EQ(listed(), (Names{"c.txt"}));
    EXPECT_FALSE(detailBlank());

    // With false the list reloads under zeta, now c.txt and d.txt, and the detail pane is blanked.
    strip->RebuildTags(false, false);
    EXPECT_EQ(listed(), (Names{"c.txt", "d.txt"}));
    EXPECT_TRUE(detailBlank());

    // A true first argument returns to All Files, showing all four files.
    strip->RebuildTags(true, false);
    EXPECT_EQ(strip->GetSelectedTag(), 0);
    EXPECT_EQ(listed().size(), 4u);
    PumpEvents(50);
}

TEST_F(TagStripTest, ALongTagWidensTheStripAndManyTagsScroll)
{
    const int before = strip->GetSize().x;
    // 41 new tags, the last one long, give more buttons than the strip's height shows.
    for (int i = 0; i < 40; ++i)
        tag("d.txt", wxString::Format("tag number %02d", i));
    tag("d.txt", "a considerably longer tag name");
    strip->RebuildTags(false, true);
    frame->Layout();
    EXPECT_GT(strip->GetSize().x, before);
    int widest = 0;
    for (auto* b : buttons())
        widest = std::max(widest, b->GetSize().x);
    EXPECT_GE(strip->GetTagPanel()->GetClientSize().x, widest);
    // More buttons than fit: the panel keeps the strip's height and scrolls.
    EXPECT_EQ(strip->GetTagPanel()->GetSize().y, strip->GetClientSize().y);
    EXPECT_GT(strip->GetTagPanel()->GetVirtualSize().y, strip->GetClientSize().y);
    PumpEvents(50);
}

namespace {

// Only a key-down with its modifiers, sent straight to the window's handler; no key-up or char
// event follows.
void PressSpace(wxWindow* w, int modifiers)
{
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_SPACE;
    down.SetControlDown(modifiers & wxMOD_CONTROL);
    down.SetShiftDown(modifiers & wxMOD_SHIFT);
    down.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(down);
}

// A left-down with modifiers, like ClickDown but with Ctrl or Shift held.
void ClickWith(wxWindow* w, int modifiers)
{
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetControlDown(modifiers & wxMOD_CONTROL);
    down.SetShiftDown(modifiers & wxMOD_SHIFT);
    down.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(down);
}

} // namespace

TEST_F(TagStripTest, CtrlAndShiftCombineTagsAndTheStatusLineSaysTheFilter)
{
    // The filter summary is read from field 0 of this status bar.
    frame->CreateStatusBar();
    const int work = tagId("work");
    const int home = tagId("Home");
    const int zeta = tagId("zeta");
    auto status = [&] { return s(frame->GetStatusBar()->GetStatusText(0)); };

    // One action and the state expected after it; steps run in order, each starting from the state
    // the previous one left.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        Names files;
        std::string status;
        std::vector<int> checked;
        std::vector<int> excluded;
    };
    // Ctrl adds or removes a tag in an all-of filter, Shift marks it excluded, and a plain click
    // selects one tag alone. For example work is {a, b} and Home is {a}: work and Home gives
    // a.txt, work not Home gives b.txt, and zeta excluded from All Files gives a, b and d.
    const Step steps[] = {
        {"click work", [&] { click(button(work)); }, {"a.txt", "b.txt"}, "2 files", {work}, {}},
        {"Ctrl+click Home", [&] { ClickWith(button(home), wxMOD_CONTROL); }, {"a.txt"},
         "tagged work and Home: 1 file", {home, work}, {}},
        {"Ctrl+click Home again", [&] { ClickWith(button(home), wxMOD_CONTROL); }, {"a.txt", "b.txt"}, "2 files",
         {work}, {}},
        {"Shift+click Home", [&] { ClickWith(button(home), wxMOD_SHIFT); }, {"b.txt"},
         "tagged work, not Home: 1 file", {work}, {home}},
        {"Shift+Space on zeta from All Files", [&] {
             // Returns to All Files first, so the Shift+Space starts from no selection.
             click(button(0));
             PressSpace(button(zeta), wxMOD_SHIFT);
         },
         {"a.txt", "b.txt", "d.txt"}, "not zeta: 3 files", {}, {zeta}},
        {"Ctrl+Space on work", [&] { PressSpace(button(work), wxMOD_CONTROL); }, {"a.txt", "b.txt"},
         "tagged work, not zeta: 2 files", {work}, {zeta}},
        {"a plain click on zeta keeps the design's meaning", [&] { click(button(zeta)); }, {"c.txt"}, "1 file",
         {zeta}, {}},
        {"Ctrl+click work, then a plain click on work", [&] {
             ClickWith(button(work), wxMOD_CONTROL);
             click(button(work));
         },
         {"a.txt", "b.txt"}, "2 files", {work}, {}},
        {"All Files clears", [&] {
             ClickWith(button(home), wxMOD_SHIFT);
             click(button(0));
         },
         {"a.txt", "b.txt", "c.txt", "d.txt"}, "4 files", {0}, {}},
    };
    // Each expectation carries the step's description, so a failure names the step.
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(listed(), step.files) << step.what;
        EXPECT_EQ(status(), step.status) << step.what;
        EXPECT_EQ(checked(), step.checked) << step.what;
        std::vector<int> excluded;
        for (auto* b : buttons())
            if (b->IsExcluded())
                excluded.push_back(b->GetId());
        EXPECT_EQ(excluded, step.excluded) << step.what;
    }
}

TEST_F(TagStripTest, AnExcludedTagIsNamedSoForScreenReadersAndTheDropTakesNoExcludedTag)
{
    const int zeta = tagId("zeta");
    // Excluding zeta adds ", excluded" to its accessible name, reports it unchecked and leaves the
    // selected tag at 0.
    ClickWith(button(zeta), wxMOD_SHIFT);
    EXPECT_EQ(ReadAccessibleName(button(zeta)), "zeta, excluded");
    EXPECT_FALSE(ReadAccessibleStates(button(zeta)).checked);
    EXPECT_EQ(strip->GetSelectedTag(), 0) << "nothing to pre-set in a dialog";
    // A second Shift+click clears the exclusion and the full list returns.
    ClickWith(button(zeta), wxMOD_SHIFT);
    EXPECT_EQ(ReadAccessibleName(button(zeta)), "zeta");
    EXPECT_EQ(listed().size(), 4u);
}

TEST_F(TagStripTest, PillsCountTheirFilesFollowingTheModelAndUnusedTagsAreFadedAndRemovable)
{
    // A tag that no file carries, so its pill is faded.
    const int empty = AddTag("empty");
    strip->RebuildTags(false, true);
    // Badges count files per tag: work is on a.txt and b.txt, so "2".
    EXPECT_EQ(s(button(tagId("work"))->GetBadge()), "2");
    EXPECT_EQ(s(button(tagId("zeta"))->GetBadge()), "1");
    EXPECT_TRUE(button(empty)->IsFaded());
    EXPECT_FALSE(button(tagId("zeta"))->IsFaded());

    // Tagged elsewhere: the count follows once the list has the change.
    tag("d.txt", "work");
    // Tells the list that d.txt changed; the work badge goes to "3" only after the list takes the
    // change.
    list->ApplyDocumentChanges({}, {docId("d.txt")});
    EXPECT_TRUE(PumpUntil([&] { return button(tagId("work"))->GetBadge() == "3"; }, 3000));

    // One question, then the tag that no file carries goes; the others stay. Asked from a
    // tag's menu, as the Menu key would.
    {
        // Sent from the unused tag's own button, as its menu would; a single Yes removes every tag
        // that no file carries.
        wxCommandEvent remove(wxEVT_MENU, TagPanel::ID_RemoveUnused);
        remove.SetEventObject(button(empty));
        wxTEST_DIALOG(button(empty)->GetEventHandler()->ProcessEvent(remove),
                      wxExpectModal<wxMessageDialog>(wxID_YES));
    }
    PumpEvents(50);
    EXPECT_EQ(labels(), (Names{"All Files", "Home", "work", "zeta"}));
    // The panel's own menu also offers the removal, as its first item.
    EXPECT_EQ(strip->GetTagPanel()->CreateContextMenu()->FindItemByPosition(0)->GetItemLabelText(),
              "Remove unused tags");
    EXPECT_TRUE(reports.texts().empty());
}

// The strip records its tag commands for the window's Undo, and the panes show each undo.
TEST_F(TagStripTest, TagRenameAndDeleteAreUndoneAndRedoneInEveryPane)
{
    // The undo history belongs to the mediator, which applies each undo in every pane.
    UndoHistory& history = mediator->History();
    const int work = tagId("work");
    wxTEST_DIALOG(menu(work, MyBitmapRadioButton::ID_Rename), wxExpectModal<wxTextEntryDialog>("Alpha"));
    EXPECT_EQ(s(history.undoName()), "Rename Tag");
    // Undoing the rename restores "work" both in the strip and in b.txt's tags cell.
    EXPECT_TRUE(mediator->Undo().done);
    EXPECT_EQ(labels(), (Names{"All Files", "Home", "work", "zeta"}));
    EXPECT_EQ(tagsCell("b.txt"), "work");
    EXPECT_TRUE(mediator->Redo().done);
    EXPECT_EQ(labels(), (Names{"All Files", "Alpha", "Home", "zeta"}));

    // The deleted tag comes back under its id, with its files; the list showed it.
    const int zeta = tagId("zeta");
    click(button(zeta));
    ASSERT_EQ(listed(), (std::vector<std::string>{"c.txt"}));
    wxTEST_DIALOG(menu(zeta, MyBitmapRadioButton::ID_Delete),
                  wxExpectModal<wxMessageDialog>(wxID_YES).Describe("Confirm Tag Delete"));
    PumpEvents(50);
    EXPECT_EQ(s(history.undoName()), "Delete Tag");
    EXPECT_EQ(tagsCell("c.txt"), "");
    // Undo brings zeta back under its old id, since button(zeta) with that id exists again, and
    // relinks c.txt.
    EXPECT_TRUE(mediator->Undo().done);
    PumpEvents(50);
    EXPECT_EQ(labels(), (Names{"All Files", "Alpha", "Home", "zeta"}));
    ASSERT_NE(button(zeta), nullptr);
    EXPECT_EQ(tagsCell("c.txt"), "zeta");
    EXPECT_EQ(s(history.redoName()), "Delete Tag");

    // Redone while the list shows that tag: back to every file.
    click(button(zeta));
    EXPECT_TRUE(mediator->Redo().done);
    PumpEvents(50);
    EXPECT_EQ(button(zeta), nullptr);
    EXPECT_EQ(listed().size(), 4u);
}
