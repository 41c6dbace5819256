// Journeys made with the keyboard alone, through real key presses (XTest), and the rules
// the menus keep for keys: one command per accelerator, a mnemonic on every entry.
#include "app/KestrelmoorFrame.h"
#include "controls/wxBitmapRadioButton.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "search/SearchLocal.h"
#include "search/SearchProvider.h"
#include "search/TopPanel.h"
#include "search/VistaSearchCtrl.h"
#include "search/VistaSearchTextCtrl.h"
#include "storage/TagDocDAO.h"
#include "tagging/TagWindow.h"
#include "tests/app/ScreenSample.h"
#include "folders/FolderDialog.h"
#include "filelist/QuickNoteDialog.h"
#include "tagging/TagDialog.h"
#include "tests/support/DialogScripts.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/menu.h>
#include <wx/uiaction.h>

#include <map>

namespace {

// Builds a real main frame over a folder with three files and two tags, "Work" on beta.txt only,
// and drives it with simulated key presses; each press is followed by a pump so its handlers have
// run before the next check.
class KeyboardTest : public ::testing::Test
{
protected:
    AppWorkspace ws;
    KestrelmoorFrame* frame = nullptr;
    wxUIActionSimulator sim;

    void SetUp() override
    {
        for (const char* name : {"beta.txt", "Alpha.txt", "gamma.txt"})
            ASSERT_TRUE(WriteTextFile(ws.folderPath() + name, name));
        // Tagging beta.txt with Work is what lets the Work pill later leave exactly one row in the
        // list.
        const int work = AddTag("Work");
        AddTag("Home");
        TagDocDAO::insert(TagDocDO(work, AddDocumentRow("beta.txt")), TestFolderDb());
        // The search provider must exist before the frame is built, and TearDown deletes it only
        // after the frame is gone.
        createSearchProvider(std::make_unique<SearchLocal>());
        frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(900, 600),
                                     wxDEFAULT_FRAME_STYLE, "Main Frame");
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(PumpUntil([this] { return frame->IsShownOnScreen(); }));
        // Without a window manager the keyboard goes to the window under the pointer.
        sim.MouseMove(frame->GetScreenPosition() + wxPoint(450, 300));
        PumpEvents(200);
        // Tab and the arrows start from the file list, so focus is put there before every test.
        list()->SetFocus();
        PumpEvents(100);
    }

    void TearDown() override
    {
        // Destroy on a top-level window is deferred, so events are pumped to let it finish before
        // the search provider is deleted.
        frame->Destroy();
        PumpEvents(50);
        deleteSearchProvider();
    }

    MyListCtrl* list() { return frame->GetListPanel()->GetListCtrl(); }

    // Waits 120 ms after the key so focus changes, filters and dialogs it triggers have settled
    // before the test looks.
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        sim.Char(key, modifiers);
        PumpEvents(120);
    }

    // Returns null when the focused window is not a T, which the Tab loop reads as "not there
    // yet".
    template <class T>
    T* Focused()
    {
        return dynamic_cast<T*>(wxWindow::FindFocus());
    }
};

} // namespace

TEST_F(KeyboardTest, TabReachesTheTagPillsArrowsMoveAndSpaceFilters)
{
    ASSERT_EQ(list()->GetItemCount(), 3);
    // At most 30 Tabs, so a focus order that never reaches a pill fails instead of looping
    // forever.
    for (int i = 0; i < 30 && !Focused<wxBitmapRadioButton>(); ++i)
        Press(WXK_TAB);
    wxBitmapRadioButton* pill = Focused<wxBitmapRadioButton>();
    ASSERT_NE(pill, nullptr) << "Tab never reached a tag pill";
    EXPECT_EQ(pill->GetLabel(), "All Files");

    // The focus shows: the pill looks different with and without it.
    const ScreenPixels focused = GrabWindow(pill);
    Press(WXK_DOWN);
    wxBitmapRadioButton* next = Focused<wxBitmapRadioButton>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetLabel(), "Home"); // tags in case-insensitive order
    EXPECT_NE(GrabWindow(pill).pixels, focused.pixels) << "no visible focus";
    Press(WXK_DOWN);
    ASSERT_NE(Focused<wxBitmapRadioButton>(), nullptr);
    EXPECT_EQ(Focused<wxBitmapRadioButton>()->GetLabel(), "Work");
    EXPECT_EQ(list()->GetItemCount(), 3) << "moving the focus filters nothing";

    // Space selects the focused Work pill, and its filter leaves only beta.txt.
    Press(WXK_SPACE);
    ASSERT_TRUE(PumpUntil([this] { return list()->GetItemCount() == 1; }));
    EXPECT_EQ(list()->GetItemText(0, 0), "beta.txt");
    EXPECT_TRUE(Focused<wxBitmapRadioButton>()->GetValue());

    // Two Ups go from Work back through Home to All Files, and Space selects that one.
    Press(WXK_UP);
    Press(WXK_UP);
    Press(WXK_SPACE);
    EXPECT_TRUE(PumpUntil([this] { return list()->GetItemCount() == 3; })) << "All Files again";
}

TEST_F(KeyboardTest, F2RenamesTheFocusedFile)
{
    // Down moves the focus to another row, whose name is kept to check that it is gone after the
    // rename.
    Press(WXK_DOWN);
    const long item = list()->GetFocusedItem();
    ASSERT_GE(item, 0);
    const wxString name = list()->GetItemText(item, 0);
    // The text entry is answered with "Renamed.txt"; pumping until the new file exists keeps the
    // checks below from running ahead of the rename.
    wxTEST_DIALOG({
        Press(WXK_F2);
        PumpUntil([this] { return wxFileName::FileExists(ws.folderPath() + "Renamed.txt"); });
    }, wxExpectModal<wxTextEntryDialog>("Renamed.txt"));
    EXPECT_TRUE(wxFileName::FileExists(ws.folderPath() + "Renamed.txt"));
    EXPECT_FALSE(wxFileName::FileExists(ws.folderPath() + name)) << name.utf8_string();
}

TEST_F(KeyboardTest, CtrlASelectsEveryFile)
{
    Press('A', wxMOD_CONTROL);
    EXPECT_EQ(list()->GetSelectedItemCount(), 3);
}

TEST_F(KeyboardTest, CtrlFSearchesAndEscapeClears)
{
    Press('F', wxMOD_CONTROL);
    VistaSearchCtrl* search = frame->GetTopPanel()->GetSearchBox();
    // Ctrl+F must focus the inner text control, not the search box around it.
    ASSERT_EQ(wxWindow::FindFocus(), search->GetTextCtrl());
    EXPECT_EQ(search->GetValue(), "") << "the cue goes as with a click";
    sim.Text("gamma");
    ASSERT_TRUE(PumpUntil([this] { return list()->GetItemCount() == 1; }));
    EXPECT_EQ(list()->GetItemText(0, 0), "gamma.txt");

    Press(WXK_ESCAPE);
    EXPECT_TRUE(PumpUntil([this] { return list()->GetItemCount() == 3; }));
    EXPECT_EQ(search->GetValue(), "");
}

TEST_F(KeyboardTest, EachAcceleratorRunsOneCommandAndEveryMenuHasMnemonics)
{
    // A folder whose name holds "&" tests both the mnemonic rule's exception and how such a name
    // is shown.
    ws.addFolder("R&D");
    frame->BuildFoldersMenu();
    std::map<wxString, wxString> byKey;
    std::map<wxString, wxString> keyOf;
    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
        // Every top-level menu label needs a mnemonic.
        EXPECT_NE(bar->GetMenuLabel(m).Find('&'), wxNOT_FOUND) << bar->GetMenuLabel(m).utf8_string();
        for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            // Drops the accelerator text after the tab, so only the label is checked for "&".
            const wxString label = item->GetItemLabel().BeforeFirst('\t');
            // Folder entries are left out of the mnemonic rule, since their names are shown as
            // typed.
            const bool folder = frame->FolderOfMenuId(item->GetId()) != 0;
            if (!folder) {
                EXPECT_NE(label.Find('&'), wxNOT_FOUND) << label.utf8_string();
            }
            // GetAccel hands back a newly allocated entry, which is why it is deleted once its
            // text is recorded.
            if (wxAcceleratorEntry* accel = item->GetAccel()) {
                const wxString key = accel->ToString();
                EXPECT_EQ(byKey.count(key), 0u) << key.utf8_string() << " for " << label.utf8_string() << " and "
                                                << byKey[key].utf8_string();
                byKey[key] = label;
                keyOf[label] = key;
                delete accel;
            }
        }
    }
    EXPECT_EQ(keyOf["&Quick Note"], "Ctrl+N");
    EXPECT_EQ(keyOf["&Preview"], "Ctrl+W");
    // Compared through ToString, so the expected text is spelled the same way as the menu's.
    EXPECT_EQ(keyOf["Create &New Folder"], wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'N').ToString());
    EXPECT_EQ(keyOf["E&xit"], "Ctrl+Q");
    // A folder name's "&" is shown, not taken as a mnemonic.
    bool found = false;
    for (wxMenuItem* item : frame->GetFoldersMenu()->GetMenuItems())
        found = found || item->GetItemLabelText() == "R&D";
    EXPECT_TRUE(found);
}

TEST_F(KeyboardTest, CancelClosesEveryDialogAsItsCloseBoxDoes)
{
    // Each dialog must have a Cancel button that is not its default; the button is then clicked as
    // a user would.
    auto cancel = [](wxDialog& dlg) {
        wxWindow* button = dlg.FindWindow(wxID_CANCEL);
        ASSERT_NE(button, nullptr) << dlg.GetTitle().utf8_string();
        EXPECT_NE(dlg.GetDefaultItem(), button) << "OK stays the default";
        ClickButton(static_cast<wxButton*>(button));
    };
    int tagAnswer = -1, noteAnswer = -1, folderAnswer = -1;
    wxTEST_DIALOG({
        TagDialog tag(TestFolder(), 0, 0, false, false);
        tagAnswer = tag.ShowModal();
        QuickNoteDialog note(CurrentFolderContext(), 0);
        noteAnswer = note.ShowModal();
        FolderDialog folder("New");
        folderAnswer = folder.ShowModal();
    },
    ExpectScripted<TagDialog>([&](TagDialog& d) { cancel(d); }),
    ExpectScripted<QuickNoteDialog>([&](QuickNoteDialog& d) { cancel(d); }),
    ExpectScripted<FolderDialog>([&](FolderDialog& d) { cancel(d); }));
    // All three return the same code, so Cancel ends each dialog alike.
    EXPECT_EQ(tagAnswer, 0);
    EXPECT_EQ(noteAnswer, 0);
    EXPECT_EQ(folderAnswer, 0);
}
