// What the detail pane edits and what the keys act on, driven with the real mouse and
// keyboard (XTest): the pane follows the list's selection through every way it changes, and
// the list keeps a current row through every refill.
#include "app/KestrelmoorFrame.h"
#include "app/PaneMediator.h"
#include "controls/PaneEvents.h"
#include "detail/DetailPanel.h"
#include "detail/DetailWindow.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "search/SearchLocal.h"
#include "search/SearchProvider.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDocDAO.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

class SelectionTest : public ::testing::Test
{
protected:
    AppWorkspace ws;
    KestrelmoorFrame* frame = nullptr;
    wxUIActionSimulator sim;
    int work = 0;

    void SetUp() override
    {
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
            ASSERT_TRUE(WriteTextFile(ws.folderPath() + name, name));
        work = AddTag("work");
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
            AddDocumentRow(name, wxString("about ") + name);
        TagDocDAO::insert(TagDocDO(work, docIdOf("b.txt")), TestFolderDb());
        TagDocDAO::insert(TagDocDO(work, docIdOf("c.txt")), TestFolderDb());
        createSearchProvider(std::make_unique<SearchLocal>());
        frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(900, 600),
                                     wxDEFAULT_FRAME_STYLE, "Main Frame");
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(PumpUntil([this] { return frame->IsShownOnScreen(); }));
        // Without a window manager the keyboard goes to the window under the pointer.
        sim.MouseMove(frame->GetScreenPosition() + wxPoint(300, 300));
        PumpEvents(200);
    }

    void TearDown() override
    {
        frame->Destroy();
        PumpEvents(50);
        deleteSearchProvider();
    }

    void ShowPreview()
    {
        frame->TogglePreview();
        PumpEvents(300);
        ASSERT_TRUE(frame->IsPreviewShown());
    }

    static int docIdOf(const wxString& name) { return FindDocumentRow(name).getId(); }
    ListPanel* list() { return frame->GetListPanel(); }
    MyListCtrl* ctrl() { return frame->GetListPanel()->GetListCtrl(); }
    DetailPanel* pane() { return frame->GetDetailWindow()->GetDetailPanel(); }

    wxString nameAt(long item) { return item >= 0 ? ctrl()->GetItemText(item, 0) : wxString("(none)"); }
    long itemOf(const wxString& name)
    {
        for (long i = 0; i < ctrl()->GetItemCount(); ++i)
            if (ctrl()->GetItemText(i, 0) == name)
                return i;
        return -1;
    }
    std::vector<wxString> selectedNames()
    {
        std::vector<wxString> names;
        for (long i = ctrl()->GetFirstSelected(); i != -1; i = ctrl()->GetNextSelected(i))
            names.push_back(nameAt(i));
        return names;
    }
    wxString current() { return nameAt(ctrl()->GetFocusedItem()); }

    // What the pane says it edits.
    wxString shownName()
    {
        auto* label = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("fileName", frame->GetDetailWindow()));
        return label ? label->GetLabelText() : wxString("(the pane names no file)");
    }

    void ClickRow(const wxString& name, int modifier = 0)
    {
        const long item = itemOf(name);
        ASSERT_GE(item, 0) << name;
        wxRect rect;
        ASSERT_TRUE(ctrl()->GetItemRect(item, rect));
        sim.MouseMove(ctrl()->ClientToScreen(wxPoint(rect.x + 30, rect.y + rect.height / 2)));
        PumpEvents(50);
        if (modifier)
            sim.KeyDown(modifier);
        sim.MouseClick();
        if (modifier)
            sim.KeyUp(modifier);
        // Apart by more than a double click's time: no click opens a file.
        PumpEvents(600);
    }

    void Press(int key, int modifiers = wxMOD_NONE)
    {
        sim.Char(key, modifiers);
        PumpEvents(150);
    }

    void TypeDescription(const wxString& text)
    {
        wxTextCtrl* field = pane()->GetDescriptionCtrl();
        field->SetFocus();
        field->SetInsertionPointEnd();
        PumpEvents(100);
        sim.Text(text.utf8_str());
        PumpEvents(300);
    }

    wxString descriptionOf(const wxString& name) { return FindDocumentRow(name).getDescription(); }
};

} // namespace

TEST_F(SelectionTest, ThePaneNamesAndEditsExactlyTheSelectedFile)
{
    ShowPreview();
    EXPECT_EQ(shownName(), "No file selected");

    ClickRow("a.txt");
    EXPECT_EQ(selectedNames(), (std::vector<wxString>{"a.txt"}));
    EXPECT_EQ(shownName(), "a.txt");
    EXPECT_EQ(pane()->GetDocId(), docIdOf("a.txt"));

    // Several selected: how many, and nothing to edit.
    ClickRow("c.txt", WXK_SHIFT);
    EXPECT_EQ(selectedNames(), (std::vector<wxString>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(shownName(), "3 files selected");
    EXPECT_EQ(pane()->GetDocId(), 0);
    EXPECT_FALSE(pane()->GetDescriptionCtrl()->IsEnabled());
    EXPECT_EQ(pane()->GetDescriptionCtrl()->GetValue(), "");

    // A plain click on one of them leaves it alone selected, which the generic list does
    // without a selection event.
    ClickRow("b.txt");
    EXPECT_EQ(selectedNames(), (std::vector<wxString>{"b.txt"}));
    EXPECT_EQ(shownName(), "b.txt");
    EXPECT_EQ(pane()->GetDocId(), docIdOf("b.txt"));
    EXPECT_EQ(pane()->GetDescriptionCtrl()->GetValue(), "about b.txt");

    TypeDescription("!");
    EXPECT_EQ(descriptionOf("b.txt"), "about b.txt!");
    for (const char* other : {"a.txt", "c.txt", "d.txt"})
        EXPECT_EQ(descriptionOf(other), wxString("about ") + other) << other;

    ClickRow("d.txt", WXK_CONTROL);
    EXPECT_EQ(shownName(), "2 files selected");
    ClickRow("b.txt", WXK_CONTROL);
    EXPECT_EQ(selectedNames(), (std::vector<wxString>{"d.txt"}));
    EXPECT_EQ(shownName(), "d.txt");

    // The keyboard moves the selection, and the pane with it.
    ClickRow("d.txt");
    ctrl()->SetFocus();
    PumpEvents(100);
    Press(WXK_UP);
    EXPECT_EQ(selectedNames(), (std::vector<wxString>{"c.txt"}));
    EXPECT_EQ(shownName(), "c.txt");
    Press(WXK_UP, wxMOD_SHIFT);
    EXPECT_EQ(shownName(), "2 files selected");

    // Ctrl+A: every file, none edited; a click on one of them edits that one.
    Press('A', wxMOD_CONTROL);
    EXPECT_EQ(selectedNames().size(), 4u);
    EXPECT_EQ(shownName(), "4 files selected");
    EXPECT_EQ(pane()->GetDocId(), 0);
    ClickRow("a.txt");
    EXPECT_EQ(selectedNames(), (std::vector<wxString>{"a.txt"}));
    EXPECT_EQ(shownName(), "a.txt");
    TypeDescription("?");
    EXPECT_EQ(descriptionOf("a.txt"), "about a.txt?");
    EXPECT_EQ(descriptionOf("d.txt"), "about d.txt");
}

TEST_F(SelectionTest, DeletesRefillsAndOtherProgramsKeepThePaneOnTheSelection)
{
    ShowPreview();
    ClickRow("b.txt");
    EXPECT_EQ(shownName(), "b.txt");

    // Delete: the file goes from the pane too; the next row becomes the current one.
    ctrl()->SetFocus();
    PumpEvents(100);
    wxTEST_DIALOG(Press(WXK_DELETE), wxExpectModal<wxMessageDialog>(wxID_YES));
    ASSERT_TRUE(PumpUntil([this] { return ctrl()->GetItemCount() == 3; }));
    EXPECT_FALSE(wxFileName::FileExists(ws.folderPath() + "b.txt"));
    EXPECT_TRUE(selectedNames().empty());
    EXPECT_EQ(shownName(), "No file selected");
    EXPECT_EQ(pane()->GetDocId(), 0);
    EXPECT_EQ(current(), "c.txt");

    // Another program adds a file above the selected one: the selection stays with the
    // file, not with its place in the list.
    ClickRow("c.txt");
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "aa.txt", "aa"));
    ASSERT_TRUE(PumpUntil([this] { return ctrl()->GetItemCount() == 4; }));
    PumpEvents(100);
    EXPECT_EQ(selectedNames(), (std::vector<wxString>{"c.txt"}));
    EXPECT_EQ(current(), "c.txt");
    EXPECT_EQ(shownName(), "c.txt");
    EXPECT_EQ(pane()->GetDocId(), docIdOf("c.txt"));

    // ... and removes the selected one: the pane lets it go, the next row is current.
    ASSERT_TRUE(wxRemoveFile(ws.folderPath() + "c.txt"));
    ASSERT_TRUE(PumpUntil([this] { return ctrl()->GetItemCount() == 3; }));
    PumpEvents(100);
    EXPECT_TRUE(selectedNames().empty());
    EXPECT_EQ(shownName(), "No file selected");
    EXPECT_EQ(current(), "d.txt");

    // A search starts a new selection, and the pane follows.
    ClickRow("d.txt");
    EXPECT_EQ(shownName(), "d.txt");
    frame->GetMediator().SearchChanged("aa");
    ASSERT_TRUE(PumpUntil([this] { return ctrl()->GetItemCount() == 1; }));
    EXPECT_EQ(shownName(), "No file selected");
    EXPECT_EQ(pane()->GetDocId(), 0);
}

TEST_F(SelectionTest, RenamedAndImportedFilesBecomeTheCurrentRow)
{
    ShowPreview();
    ClickRow("b.txt");
    ctrl()->SetFocus();
    PumpEvents(100);
    wxTEST_DIALOG(Press(WXK_F2), wxExpectModal<wxTextEntryDialog>("zz.txt"));
    ASSERT_TRUE(PumpUntil([this] { return itemOf("zz.txt") >= 0; }));
    EXPECT_EQ(current(), "zz.txt");
    EXPECT_EQ(selectedNames(), (std::vector<wxString>{"zz.txt"}));
    EXPECT_EQ(shownName(), "zz.txt") << "the pane names the file by its new name";
    EXPECT_EQ(pane()->GetDocId(), docIdOf("zz.txt"));

    // An import reports its new file the way the drop and paste code does.
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "new.txt", "new"));
    PaneEvent imported(EVT_PANE_DOCUMENTS_CHANGED);
    imported.names = {"new.txt"};
    ReportFromPane(list(), imported);
    EXPECT_EQ(current(), "new.txt");
    EXPECT_EQ(selectedNames(), (std::vector<wxString>{"zz.txt"})) << "an import selects nothing else";
    EXPECT_EQ(shownName(), "zz.txt");
}

// After every refill the keys find a current row: Down selects, F2 renames.
TEST_F(SelectionTest, EveryRefillLeavesACurrentRowForTheKeys)
{
    struct Case
    {
        const char* what;
        std::function<void()> refill;
        const char* current; // the row the keys start from
    };
    const Case cases[] = {
        {"search",
         [&] {
             frame->GetMediator().SearchChanged("txt");
             PumpUntil([this] { return ctrl()->GetItemCount() == 4; });
         },
         "a.txt"},
        {"tag filter",
         [&] {
             frame->GetMediator().SearchChanged("");
             frame->GetMediator().TagChosen(work);
             PumpUntil([this] { return ctrl()->GetItemCount() == 2; });
         },
         "b.txt"},
        {"all files again",
         [&] {
             frame->GetMediator().TagChosen(0);
             PumpUntil([this] { return ctrl()->GetItemCount() == 4; });
         },
         "a.txt"},
        {"delete",
         [&] {
             ClickRow("c.txt");
             ctrl()->SetFocus();
             PumpEvents(100);
             wxTEST_DIALOG(Press(WXK_DELETE), wxExpectModal<wxMessageDialog>(wxID_YES));
             PumpUntil([this] { return ctrl()->GetItemCount() == 3; });
         },
         "d.txt"},
        {"delete of the last row",
         [&] {
             ClickRow("d.txt");
             ctrl()->SetFocus();
             PumpEvents(100);
             wxTEST_DIALOG(Press(WXK_DELETE), wxExpectModal<wxMessageDialog>(wxID_YES));
             PumpUntil([this] { return ctrl()->GetItemCount() == 2; });
         },
         "b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.refill();
        EXPECT_EQ(current(), c.current);
        // Tab into the list, as the user would.
        ctrl()->SetFocus();
        PumpEvents(100);
        const bool last = ctrl()->GetFocusedItem() + 1 >= ctrl()->GetItemCount();
        Press(last ? WXK_UP : WXK_DOWN);
        EXPECT_EQ(selectedNames().size(), 1u) << "the arrow selected nothing";
        Press(WXK_HOME);
        EXPECT_EQ(selectedNames(), std::vector<wxString>{nameAt(0)});
    }

    // F2 after a refill renames the current row.
    frame->GetMediator().SearchChanged("b.txt");
    ASSERT_TRUE(PumpUntil([this] { return ctrl()->GetItemCount() == 1; }));
    ctrl()->SetFocus();
    PumpEvents(100);
    wxTEST_DIALOG(Press(WXK_F2), wxExpectModal<wxTextEntryDialog>("bee.txt"));
    EXPECT_TRUE(PumpUntil([this] { return wxFileName::FileExists(ws.folderPath() + "bee.txt"); }));
}

TEST_F(SelectionTest, TheWindowStartsWithTheFocusInTheListOnItsFirstRow)
{
    PumpUntil([this] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == ctrl() || ctrl()->IsDescendant(focus));
    }, 2000);
    wxWindow* focus = wxWindow::FindFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus == ctrl() || ctrl()->IsDescendant(focus)) << focus->GetName().utf8_string();
    EXPECT_EQ(current(), "a.txt");
    Press(WXK_DOWN);
    EXPECT_EQ(selectedNames(), std::vector<wxString>{"b.txt"});
}
