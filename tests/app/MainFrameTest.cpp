/*
 * Tests the main window through its own methods, synthetic menu events and scripted answers to its
 * modal dialogs, over a workspace folder that holds three text files. MainFrameTest writes
 * beta.txt, Alpha.txt and gamma's.txt before each test, open() then builds the frame, and its
 * helpers read the list rows, the status text and the ids of document rows from the folder
 * database. ExpectMessage extends wxTEST_DIALOG's message box expectation so that it checks the
 * exact text before answering. ContextMenuTest adds real mouse and key presses, with a timer that
 * sends the menu keys only once the popup says it is open. The last test calls the application's
 * main loop exception hook directly.
 */
#include "app/Kestrelmoor.h"
#include "app/KestrelmoorFrame.h"
#include "filelist/FolderModel.h"
#include "filelist/ListPanel.h"
#include "filelist/FileCommands.h"
#include "filelist/FileTransfer.h"
#include "filelist/MyListCtrl.h"
#include "filelist/RenameDialog.h"
#include "filelist/TransferProgress.h"
#include "storage/AccountDAOBase.h"
#include "storage/AccountDO.h"
#include "storage/Connection.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/PrefDAO.h"
#include "detail/DetailPanel.h"
#include "detail/DetailWindow.h"
#include "search/TopPanel.h"
#include "storage/TagDAO.h"
#include "controls/wxBitmapCheckBox.h"
#include "controls/wxBitmapRadioButton.h"
#include "tagging/TagDialog.h"
#include "tagging/TagPanel.h"
#include "tagging/TagResults.h"
#include "tagging/TagWindow.h"
#include "tests/support/DialogScripts.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/splitter.h>
#include <wx/textctrl.h>

#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

// Expects a message box showing exactly `message`, answered with `answer`.
class ExpectMessage : public wxExpectModal<wxMessageDialog>
{
public:
    // The base keeps the answer and returns it as the dialog's result.
    ExpectMessage(const wxString& message, int answer) : wxExpectModal<wxMessageDialog>(answer), m_message(message) {}

protected:
    // Checks the text first, then lets the base supply the answer.
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetMessage(), m_message);
        return wxExpectModal<wxMessageDialog>::OnInvoked(dlg);
    }

private:
    wxString m_message;
};

class MainFrameTest : public ::testing::Test
{
protected:
    AppWorkspace ws;
    KestrelmoorFrame* frame = nullptr;

    void SetUp() override
    {
        // Each file holds its own name, so reading a path shows which file ended up there;
        // "Alpha.txt" is 9 bytes, which is the "9 B" checked later.
        for (const char* name : {"beta.txt", "Alpha.txt", "gamma's.txt"})
            ASSERT_TRUE(WriteTextFile(ws.folderPath() + name, name));
    }

    void TearDown() override
    {
        // A test may destroy the frame itself and leave frame null.
        if (frame)
            frame->Destroy();
        PumpEvents(50);
    }

    void open()
    {
        frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(10, 10), wxSize(800, 570),
                                     wxDEFAULT_FRAME_STYLE, "Main Frame");
        frame->Show();
        PumpEvents(100);
    }

    ListPanel* list() { return frame->GetListPanel(); }

    // Column 0 of every row, in the order shown.
    std::vector<wxString> names()
    {
        std::vector<wxString> out;
        MyListCtrl* ctrl = list()->GetListCtrl();
        for (long i = 0; i < ctrl->GetItemCount(); ++i)
            out.push_back(ctrl->GetItemText(i, 0));
        return out;
    }

    wxString status() { return frame->GetStatusBar()->GetStatusText(0); }

    // Throws DBNotFound when the folder database has no row of that name.
    int docIdOf(const wxString& name) { return DocumentDAOBase::findByName(name, TestFolderDb()).getId(); }

    // Sends a menu command straight to the frame, without showing the menu; the int carries the
    // checked state that a check item would report.
    void menu(int id, bool checked = false)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetInt(checked ? 1 : 0);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
};

} // namespace

TEST_F(MainFrameTest, OpensOnTheCurrentFolderWithItsFilesSortedByName)
{
    open();
    EXPECT_EQ(frame->GetTitle(), "Kestrelmoor: Test");
    // Case is ignored in the sort, so Alpha comes before beta.
    EXPECT_EQ(names(), (std::vector<wxString>{"Alpha.txt", "beta.txt", "gamma's.txt"}));
    EXPECT_EQ(status(), "3 files");
    EXPECT_EQ(list()->GetListCtrl()->GetItemText(0, 2), "9 B");
    // Opening the folder adds a document row for each of its files.
    EXPECT_EQ(DocumentDAOBase::findAll(TestFolderDb()).size(), 3u);

    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 5u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(bar->GetMenuLabel(2), "Fol&ders");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Options");
    EXPECT_EQ(bar->GetMenuLabel(4), "&Help");
}

TEST_F(MainFrameTest, AtStartTheWindowComesFirstAndTheListFillsWhenItIsOnScreen)
{
    // A big folder would keep the window away while it is read: the start shows it at once.
    // (Some thousands of files: more than a small folder, whose window opens filled.)
    for (int i = 0; i < 4000; ++i)
        ASSERT_TRUE(WriteTextFile(ws.folderPath() + wxString::Format("a file of a big folder %05d.txt", i), "x"));
    // The extra true selects the start mode, where a large folder is read only once the window is
    // on screen.
    frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(10, 10), wxSize(800, 570),
                                 wxDEFAULT_FRAME_STYLE, "Main Frame", true);
    EXPECT_EQ(status(), "Loading...");
    EXPECT_EQ(list()->GetListCtrl()->GetItemCount(), 0);
    EXPECT_TRUE(DocumentDAOBase::findAll(TestFolderDb()).empty()) << "nothing was read before the window";
    frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return list()->GetListCtrl()->GetItemCount() == 4003; }, 10000));
    // With case ignored, the space after "a" sorts before the "l" of "Alpha", so the big folder's
    // first file comes ahead of it.
    EXPECT_EQ(names().front(), "a file of a big folder 00000.txt");
    EXPECT_EQ(status(), "4003 files");
    EXPECT_EQ(list()->GetListCtrl()->GetFocusedItem(), 0) << "the first row is current";
    wxWindow* focus = wxWindow::FindFocus();
    // The keyboard focus may be on the list or on its inner target window, depending on the port.
    EXPECT_TRUE(focus == list()->GetListCtrl() || focus == list()->GetListCtrl()->GetTargetWindow())
        << "the keys act on the files";
}

TEST_F(MainFrameTest, AtStartASmallFolderIsShownWithItsFilesAtOnce)
{
    frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(10, 10), wxSize(800, 570),
                                 wxDEFAULT_FRAME_STYLE, "Main Frame", true);
    EXPECT_EQ(names(), (std::vector<wxString>{"Alpha.txt", "beta.txt", "gamma's.txt"}))
        << "read while the window was built, for its first paint";
    EXPECT_EQ(status(), "3 files");
    frame->Show();
    PumpEvents(200);
    EXPECT_EQ(status(), "3 files");
    // Showing the window must not read the folder a second time.
    EXPECT_EQ(list()->GetModel().loadCount(), 1) << "read once";
    EXPECT_EQ(list()->GetListCtrl()->GetFocusedItem(), 0) << "the first row is current";
}

TEST_F(MainFrameTest, FoldersMenuListsFoldersByLowerNameWithTenAccelerators)
{
    // The names are given in reverse order, one of them upper case, so the menu has to sort by the
    // lower-case name; with Test there are 11 folders.
    for (const char* name : {"k", "J", "i", "h", "g", "f", "e", "d", "c", "b"})
        ws.addFolder(name);
    open();
    // open() has already built the menu once, so this second build must replace the entries rather
    // than add to them.
    frame->BuildFoldersMenu(); // a rebuild must not duplicate anything
    wxMenu* folders = frame->GetFoldersMenu();
    ASSERT_EQ(folders->GetMenuItemCount(), 14u); // 11 folders, separator, two commands
    // Only the first ten folders get accelerators, Ctrl+1 to Ctrl+9 and then Ctrl+0; Test, the
    // eleventh, has none.
    const char* expected[] = {"b\tCtrl+1", "c\tCtrl+2", "d\tCtrl+3", "e\tCtrl+4", "f\tCtrl+5", "g\tCtrl+6",
                              "h\tCtrl+7", "i\tCtrl+8", "J\tCtrl+9", "k\tCtrl+0", "Test"};
    for (size_t i = 0; i < 11; ++i)
        EXPECT_EQ(folders->FindItemByPosition(i)->GetItemLabel(), expected[i]) << i;
    EXPECT_TRUE(folders->FindItemByPosition(10)->IsChecked());
    EXPECT_FALSE(folders->FindItemByPosition(0)->IsChecked());
    EXPECT_TRUE(folders->FindItemByPosition(11)->IsSeparator());
    EXPECT_EQ(folders->FindItemByPosition(12)->GetId(), KestrelmoorFrame::ID_CreateFolder);
    EXPECT_EQ(folders->FindItemByPosition(13)->GetId(), KestrelmoorFrame::ID_CreateDesktopIcon);
}

// With "1000 + folder id" as menu id, folder 4001 was Exit, 4013 About, 4100 the search
// focus, and folders above 10000 could not be chosen at all.
TEST_F(MainFrameTest, FolderEntriesNeverShareAnIdWithAnotherCommand)
{
    // Each id is changed straight in the database, so these exact ids have to be told apart from
    // the command ids.
    const int folderIds[] = {4001, 4013, 4100, 10001, 5};
    {
        // The connection is scoped to close before open() reads the accounts.
        Connection app(wxGetApp().GetAppDatabasePath());
        for (int id : folderIds) {
            const int made = ws.addFolder(wxString::Format("f%d", id));
            // Moves each newly made folder row over to the chosen id.
            app.db().ExecuteUpdate(wxString::Format("UPDATE account SET id = %d WHERE id = %d", id, made));
        }
    }
    open();
    // The search focus command is added by hand, as it is not an entry in the menus.
    std::set<int> commandIds = {KestrelmoorFrame::ID_FindFocus};
    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t m = 0; m < bar->GetMenuCount(); ++m)
        for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
            if (!item->IsSeparator() && frame->FolderOfMenuId(item->GetId()) == 0)
                commandIds.insert(item->GetId());
    for (int id : folderIds) {
        SCOPED_TRACE(id);
        const int menuId = frame->FolderMenuId(id);
        ASSERT_NE(menuId, wxID_NONE);
        EXPECT_EQ(commandIds.count(menuId), 0u);
        EXPECT_EQ(frame->FolderOfMenuId(menuId), id);
        // The same event a user's choice of the folder entry sends, with the entry checked.
        menu(menuId, true);
        EXPECT_EQ(wxGetApp().GetCurrentFolderId(), id);
        EXPECT_EQ(frame->GetTitle(), wxString::Format("Kestrelmoor: f%d", id));
        // Switching folder must keep the same frame.
        EXPECT_EQ(wxGetApp().GetMainFrame(), frame) << "the window is still there";
    }
}

// A name that draws as another name ("txt.exe" shown as "exe.txt") is shown isolated with its
// control spelt out: in the list, the title, the Folders menu, the tag pills and the dialogs.
TEST_F(MainFrameTest, NamesWithBidirectionalControlsShowWhatTheyAre)
{
    // Right-to-left override, first strong isolate and pop directional isolate.
    const wxString rlo(wxUniChar(0x202E));
    const wxString fsi(wxUniChar(0x2068)), pdi(wxUniChar(0x2069));
    const wxString file = "invoice" + rlo + "txt.exe";
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + file, "x"));
    const int folder = ws.addFolder("Work" + rlo + "kroW");
    open();
    // The expected display: wrapped in isolates, with the override spelled out as text.
    const wxString shownFile = fsi + "invoice<U+202E>txt.exe" + pdi;
    const std::vector<wxString> rows = names();
    EXPECT_NE(std::find(rows.begin(), rows.end(), shownFile), rows.end());
    bool listed = false;
    for (wxMenuItem* item : frame->GetFoldersMenu()->GetMenuItems())
        listed = listed || item->GetItemLabelText() == fsi + "Work<U+202E>kroW" + pdi;
    EXPECT_TRUE(listed);
    // The detail pane's name, and the replace question and progress of an import.
    frame->GetDetailWindow()->ShowSelection({docIdOf(file)});
    EXPECT_EQ(frame->GetDetailWindow()->GetDetailPanel()->GetShownName(), shownFile);
    EXPECT_TRUE(longReplaceQuestion(file, {}, {}).StartsWith("The folder contains a file named " + shownFile + "\n\n"));
    // A progress window is made only to read its file line, then destroyed.
    auto* progress = new TransferProgress(frame);
    progress->ShowProgress(1, 1, file, 0, 0, std::chrono::steady_clock::now());
    EXPECT_EQ(progress->GetFileText(), "File: " + shownFile);
    progress->Destroy();
    menu(frame->FolderMenuId(folder), true);
    EXPECT_EQ(frame->GetTitle(), "Kestrelmoor: " + fsi + "Work<U+202E>kroW" + pdi);

    wxClientDC dc(frame);
    EXPECT_EQ(wxBitmapCheckBox::ShownLabel("tag" + rlo + "gat", dc), fsi + "tag<U+202E>gat" + pdi);
    EXPECT_EQ(replaceQuestion(file), "The folder contains a file named " + shownFile + "\n\nWould you like to replace it?");
}

TEST_F(MainFrameTest, SwitchingFoldersReloadsAndSavesGeometryToTheNewFolder)
{
    const int testId = wxGetApp().GetCurrentFolderId();
    const int workId = ws.addFolder("Work");
    open();
    menu(frame->FolderMenuId(workId), true);
    EXPECT_EQ(frame->GetTitle(), "Kestrelmoor: Work");
    EXPECT_EQ(wxGetApp().GetCurrentFolderId(), workId);
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(status(), "0 files");
    // The checked entry in the Folders menu follows the switch.
    EXPECT_EQ(frame->GetCheckedFolderItem(), frame->FolderMenuId(workId));
    EXPECT_FALSE(frame->GetFoldersMenu()->FindItem(frame->FolderMenuId(testId))->IsChecked());

    // Choosing the current folder again (its check mark toggled off) changes nothing else.
    ASSERT_TRUE(WriteTextFile(wxGetApp().GetCurrentFolderPath() + "new.txt", "x"));
    menu(frame->FolderMenuId(workId), false);
    EXPECT_TRUE(names().empty());

    frame->SetSize(wxSize(700, 500));
    PumpEvents(50);
    const wxSize size = frame->GetSize();
    // Destroying the frame stores its size in the current folder's account row, which is read back
    // below.
    frame->Destroy();
    frame = nullptr;
    PumpEvents(50);
    const AccountDO work = AccountDAOBase::findByPrimaryKey(workId, TestAppDb());
    EXPECT_EQ(work.getWidth(), size.x);
    EXPECT_EQ(work.getHeight(), size.y);
    EXPECT_EQ(AccountDAOBase::findByPrimaryKey(testId, TestAppDb()).getWidth(), 800); // untouched
}

TEST_F(MainFrameTest, ColumnClicksSortAndMoveTheArrow)
{
    // At 5000 bytes this is the largest file, so it sorts last by size.
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "big.bin", std::string(5000, 'x')));
    open();
    // The header image of a column; -1 means it has none.
    auto imageOf = [&](int column) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_IMAGE);
        list()->GetListCtrl()->GetColumn(column, item);
        return item.GetImage();
    };
    // The start sorts by name ascending, shown as image 0 on column 0.
    EXPECT_EQ(imageOf(0), 0);
    // A click on the column already sorted reverses it: gamma's.txt comes first and the image
    // becomes 1.
    list()->ClickColumn(0);
    EXPECT_EQ(names().front(), "gamma's.txt");
    EXPECT_EQ(imageOf(0), 1);
    // A click on another column sorts it ascending, and the arrow leaves Name.
    list()->ClickColumn(2);
    EXPECT_EQ(names().back(), "big.bin");
    EXPECT_EQ(imageOf(2), 0);
    EXPECT_EQ(imageOf(0), -1);
}

TEST_F(MainFrameTest, RenameFollowsTheRules)
{
    open();
    // Makes beta.txt the current row, as if it had been chosen.
    frame->GetListPanel()->SetCurrentDocId(docIdOf("beta.txt"));
    // The box offers the name without its extension for typing over.
    wxTEST_DIALOG(list()->RenameCurrent(), ExpectScripted<RenameDialog>([](RenameDialog& dlg) {
                      long from = -1, to = -1;
                      dlg.GetTextCtrl()->GetSelection(&from, &to);
                      EXPECT_EQ(from, 0);
                      // Selection 0 to 4 covers "beta" and leaves ".txt" outside it.
                      EXPECT_EQ(to, 4) << "\"beta\" of beta.txt";
                      dlg.SetValue("delta.txt");
                      dlg.SetReturnCode(wxID_OK);
                  }));
    EXPECT_TRUE(wxFileName::FileExists(ws.folderPath() + "delta.txt"));
    EXPECT_FALSE(wxFileName::FileExists(ws.folderPath() + "beta.txt"));
    // The renamed file stays the current row.
    EXPECT_EQ(docIdOf("delta.txt"), frame->GetListPanel()->GetCurrentDocId());
    EXPECT_EQ(names(), (std::vector<wxString>{"Alpha.txt", "delta.txt", "gamma's.txt"}));

    // Onto another file's name: No (also what Enter and Escape answer) keeps both files and
    // rows, and the box comes back with the name typed.
    const auto replaceQuestion = [](int answer) {
        return ExpectScripted<wxMessageDialog>([answer](wxMessageDialog& dlg) {
            EXPECT_EQ(dlg.GetCaption(), "Confirm File Replace");
            EXPECT_TRUE(dlg.GetMessageDialogStyle() & wxNO_DEFAULT) << "Enter would replace the file";
            dlg.SetReturnCode(answer);
        });
    };
    const auto boxBackWith = [](const wxString& typed) {
        return ExpectScripted<RenameDialog>([typed](RenameDialog& dlg) {
            EXPECT_EQ(dlg.GetValue(), typed);
            dlg.SetReturnCode(wxID_CANCEL);
        });
    };
    // Typed "Alpha.txt", answered No, then the box comes back with the typed name and is
    // cancelled.
    wxTEST_DIALOG(list()->RenameCurrent(), wxExpectModal<wxTextEntryDialog>("Alpha.txt"), replaceQuestion(wxID_NO),
                  boxBackWith("Alpha.txt"));
    EXPECT_EQ(ReadTextFile(ws.folderPath() + "Alpha.txt"), "Alpha.txt");
    EXPECT_EQ(names().size(), 3u);

    // Yes replaces it: the other file goes to the Trash and its row goes, ours takes the name.
    const int alphaId = docIdOf("Alpha.txt");
    wxTEST_DIALOG(list()->RenameCurrent(), wxExpectModal<wxTextEntryDialog>("Alpha.txt"), replaceQuestion(wxID_YES));
    // Alpha.txt now holds "beta.txt", so it is the renamed file that took the name.
    EXPECT_EQ(ReadTextFile(ws.folderPath() + "Alpha.txt"), "beta.txt");
    // Under the freedesktop trash layout, trashed files go to Trash/files inside XDG_DATA_HOME.
    EXPECT_EQ(ReadTextFile(wxString::FromUTF8(getenv("XDG_DATA_HOME")) + "/Trash/files/Alpha.txt"), "Alpha.txt");
    EXPECT_EQ(docIdOf("Alpha.txt"), frame->GetListPanel()->GetCurrentDocId());
    // The replaced file's document row is removed.
    EXPECT_THROW(DocumentDAOBase::findByPrimaryKey(alphaId, TestFolderDb()), DBNotFound);
    EXPECT_EQ(status(), "2 files");

    // A name with "/" would move the file elsewhere: refused with a message, and the box
    // comes back with what was typed, to be put right.
    wxTEST_DIALOG(list()->RenameCurrent(), wxExpectModal<wxTextEntryDialog>("../outside.txt"),
                  wxExpectModal<wxMessageDialog>(wxID_OK), boxBackWith("../outside.txt"));
    EXPECT_TRUE(wxFileName::FileExists(ws.folderPath() + "Alpha.txt"));

    // Closing the dialog renames nothing; a row that is gone ends quietly.
    wxTEST_DIALOG(list()->RenameCurrent(), wxExpectModal<wxTextEntryDialog>("zzz.txt", false));
    EXPECT_TRUE(wxFileName::FileExists(ws.folderPath() + "Alpha.txt"));
    // With no current row the call needs no wxTEST_DIALOG, since it is expected to show nothing.
    frame->GetListPanel()->SetCurrentDocId(0);
    list()->RenameCurrent();
}

TEST_F(MainFrameTest, DeleteAsksOnceForTheSelectedFiles)
{
    open();
    MyListCtrl* ctrl = list()->GetListCtrl();
    // Not inside wxTEST_DIALOG, so with no selection no question may appear.
    list()->DeleteSelected(); // nothing selected: no question
    // Rows 0 and 2 are Alpha.txt and gamma's.txt.
    ctrl->Select(0);
    ctrl->Select(2);
    wxTEST_DIALOG(list()->DeleteSelected(), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_EQ(names().size(), 3u);

    ctrl->Select(0);
    ctrl->Select(2);
    wxTEST_DIALOG(list()->DeleteSelected(),
                  ExpectMessage("Move 2 files to the Trash?", wxID_YES));
    EXPECT_EQ(names(), (std::vector<wxString>{"beta.txt"}));
    EXPECT_FALSE(wxFileName::FileExists(ws.folderPath() + "Alpha.txt"));
    EXPECT_FALSE(wxFileName::FileExists(ws.folderPath() + "gamma's.txt"));
    EXPECT_EQ(DocumentDAOBase::findAll(TestFolderDb()).size(), 1u);
    // One file left, so the status uses the singular.
    EXPECT_EQ(status(), "1 file");
}

TEST_F(MainFrameTest, PreviewExcludeAndAboutAndUnconfiguredWebSite)
{
    open();
    // The answer is stored under the "exclude" preference key in the application database.
    wxTEST_DIALOG(menu(KestrelmoorFrame::ID_PreviewExclude), wxExpectModal<wxTextEntryDialog>("txt, pdf"));
    {
        Connection conn(wxGetApp().GetAppDatabasePath());
        EXPECT_EQ(PrefDAO::findByPrimaryKey("exclude", conn.db()).getValue(), "txt, pdf");
    }
    EXPECT_TRUE(wxGetApp().Core().IsPreviewExcluded("txt"));
    EXPECT_TRUE(wxGetApp().Core().IsPreviewExcluded("pdf")) << "blanks around the comma are not part of an extension";

    // Cancelling the dialog keeps the earlier list.
    wxTEST_DIALOG(menu(KestrelmoorFrame::ID_PreviewExclude), wxExpectModal<wxTextEntryDialog>("exe", false));
    EXPECT_TRUE(wxGetApp().Core().IsPreviewExcluded("txt"));

    wxTEST_DIALOG(menu(KestrelmoorFrame::ID_About), ExpectMessage("Kestrelmoor version 1.01", wxID_OK));
    // With no web site configured, Forums shows a message box instead.
    wxTEST_DIALOG(menu(KestrelmoorFrame::ID_Forums), wxExpectModal<wxMessageDialog>(wxID_OK));
}

TEST_F(MainFrameTest, PreviewToggleShowsTheSelectedFileAndFlipsTheButton)
{
    open();
    auto* splitter = static_cast<wxSplitterWindow*>(wxWindow::FindWindowByName("splitter", frame));
    ASSERT_TRUE(splitter);
    EXPECT_FALSE(splitter->IsSplit());
    // Row 1 is beta.txt in name order; it is selected while the preview is hidden, so showing the
    // preview has to pick up the current selection.
    list()->GetListCtrl()->Select(1); // beta.txt, while the preview is hidden
    PumpEvents(50);
    EXPECT_EQ(list()->GetSelectedDocId(), docIdOf("beta.txt"));

    menu(KestrelmoorFrame::ID_Preview);
    EXPECT_TRUE(frame->IsPreviewShown());
    EXPECT_TRUE(splitter->IsSplit());
    EXPECT_EQ(frame->GetTopPanel()->GetPreviewButton()->GetLabel(), "Hide Preview");
    EXPECT_NE(frame->GetDetailWindow()->GetPreview().text.Find("beta.txt"), wxNOT_FOUND);

    menu(KestrelmoorFrame::ID_Preview);
    EXPECT_FALSE(frame->IsPreviewShown());
    EXPECT_FALSE(splitter->IsSplit());
    EXPECT_EQ(frame->GetTopPanel()->GetPreviewButton()->GetLabel(), "Show Preview");
}

TEST_F(MainFrameTest, ALongerTagMadeWhileTheWindowIsOpenWidensTheStripUnlessNarrowedByHand)
{
    AddTag("work");
    open();
    TagWindow* strip = frame->GetTagWindow();
    auto* splitter = wxDynamicCast(strip->GetParent(), wxSplitterWindow);
    ASSERT_NE(splitter, nullptr);
    const int before = strip->GetSize().x;
    // Width of the widest pill, which the tag panel's client width must reach.
    const auto widest = [strip] {
        int width = 0;
        for (auto* b : strip->GetTagPanel()->GetButtons())
            width = std::max(width, b->GetSize().x);
        return width;
    };

    // As an import or Properties leaves it: a new, longer tag and the strip rebuilt.
    AddTag("a considerably longer tag name");
    // Rebuilt with the same arguments an import or Properties uses.
    strip->RebuildTags(false, true);
    PumpEvents(50);
    EXPECT_GT(strip->GetSize().x, before);
    EXPECT_GE(strip->GetTagPanel()->GetClientSize().x, widest()) << "no pill is cut off";

    // Narrowed by hand, it stays so while no longer pill comes.
    splitter->SetSashPosition(60);
    PumpEvents(50);
    // A tag no longer than the widest pill leaves the narrowed strip alone.
    AddTag("short");
    strip->RebuildTags(false, true);
    PumpEvents(50);
    EXPECT_EQ(splitter->GetSashPosition(), 60);
}

TEST_F(MainFrameTest, PropertiesOnTwoRowsTagsBothAndRebuildsTheStrip)
{
    open();
    MyListCtrl* ctrl = list()->GetListCtrl();
    ctrl->Select(0);
    ctrl->Select(1);
    wxTEST_DIALOG(list()->PropertiesOfSelection(), ExpectScripted<TagDialog>([](TagDialog& dlg) {
                      EXPECT_EQ(dlg.GetTitle(), "Properties of 2 files");
                      // ChangeValue fills the field without raising a text event.
                      dlg.GetNewTagsCtrl()->ChangeValue("work, home");
                      dlg.GetDescriptionCtrl()->ChangeValue("shared note");
                      ClickButton(dlg.GetOkButton());
                  }));
    for (const char* name : {"Alpha.txt", "beta.txt"}) {
        const DocumentDO doc = DocumentDAOBase::findByName(name, TestFolderDb());
        // "work, home" is stored sorted, with the blanks removed: "home,work".
        EXPECT_EQ(doc.getTags(), "home,work") << name;
        EXPECT_EQ(doc.getDescription(), "shared note") << name;
    }
    // Column 5 shows the tags and column 1 the description.
    EXPECT_EQ(ctrl->GetItemText(0, 5), "home,work");
    EXPECT_EQ(ctrl->GetItemText(1, 1), "shared note");
    EXPECT_EQ(DocumentDAOBase::findByName("gamma's.txt", TestFolderDb()).getTags(), "");
    EXPECT_EQ(TagDAO::findByAll(TestFolderDb()).size(), 2u);
    // After Properties on several rows, no row is current.
    EXPECT_EQ(frame->GetListPanel()->GetCurrentDocId(), 0);

    // With nothing under the pointer and at most one row selected, Properties ends quietly.
    ctrl->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    frame->GetListPanel()->SetCurrentDocId(0);
    list()->PropertiesOfSelection();
}

TEST_F(MainFrameTest, PropertiesOnSeveralRowsChangesOnlyWhatTheUserChanged)
{
    open();
    const int alpha = docIdOf("Alpha.txt"), beta = docIdOf("beta.txt");
    // Applies tag results directly, as an OK in the dialog does for a single file.
    auto tag = [](int doc, const wxString& typed, const wxString& description) {
        TagDialogResults r;
        r.docId = doc;
        r.newTags = typed;
        r.description = description;
        applyTagResults(TestFolder(), r);
    };
    tag(alpha, "home,work", "about alpha");
    tag(beta, "work", "about beta");
    MyListCtrl* ctrl = list()->GetListCtrl();
    auto selectBoth = [&] {
        ctrl->Select(0);
        ctrl->Select(1);
    };
    auto box = [](TagDialog& dlg, const wxString& name) {
        for (wxBitmapCheckBox* b : dlg.GetTagBoxes())
            if (b->GetLabel() == name)
                return b;
        return static_cast<wxBitmapCheckBox*>(nullptr);
    };

    // OK without a change keeps every tag and description.
    selectBoth();
    wxTEST_DIALOG(list()->PropertiesOfSelection(), ExpectScripted<TagDialog>([&](TagDialog& dlg) {
                      // Work is on both files, so its box is checked; Home is on one only, so it
                      // is undetermined.
                      EXPECT_EQ(box(dlg, "work")->Get3StateValue(), wxCHK_CHECKED);
                      EXPECT_EQ(box(dlg, "home")->Get3StateValue(), wxCHK_UNDETERMINED);
                      ClickButton(dlg.GetOkButton());
                  }));
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(alpha, TestFolderDb()).getTags(), "home,work");
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(beta, TestFolderDb()).getTags(), "work");
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(alpha, TestFolderDb()).getDescription(), "about alpha");
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(beta, TestFolderDb()).getDescription(), "about beta");

    // Unchecking one tag removes only that one, everywhere.
    selectBoth();
    wxTEST_DIALOG(list()->PropertiesOfSelection(), ExpectScripted<TagDialog>([&](TagDialog& dlg) {
                      // One click unchecks Work, which takes it off both files and leaves Home
                      // where it was.
                      ClickDown(box(dlg, "work"));
                      ClickButton(dlg.GetOkButton());
                  }));
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(alpha, TestFolderDb()).getTags(), "home");
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(beta, TestFolderDb()).getTags(), "");
    EXPECT_EQ(ctrl->GetItemText(0, 5), "home");
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(alpha, TestFolderDb()).getDescription(), "about alpha");

    // A shared description cleared on purpose is cleared for both.
    tag(alpha, "home", "shared");
    tag(beta, "", "shared");
    selectBoth();
    wxTEST_DIALOG(list()->PropertiesOfSelection(), ExpectScripted<TagDialog>([&](TagDialog& dlg) {
                      EXPECT_EQ(dlg.GetDescriptionCtrl()->GetValue(), "shared");
                      dlg.GetDescriptionCtrl()->ChangeValue("");
                      ClickButton(dlg.GetOkButton());
                  }));
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(alpha, TestFolderDb()).getDescription(), "");
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(beta, TestFolderDb()).getDescription(), "");
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(alpha, TestFolderDb()).getTags(), "home");
}

// The row a command acts on, driven with the real mouse and keyboard: the menu is chosen
// with the keys, as a user would, and the first dialog of the command tells which file
// it took.
class ContextMenuTest : public MainFrameTest
{
protected:
    // Opens the list's menu with `open` and picks the item `downs` places down.
    void ChooseFromMenu(const std::function<void()>& openMenu, int downs)
    {
        // The keys go once the menu is on screen: earlier, they would go to the list.
        bool open = false, chosen = false;
        // The menu's open event is caught on the list, which owns the popup.
        MyListCtrl* ctrl = list()->GetListCtrl();
        auto opened = [&](wxMenuEvent& event) {
            open = true;
            // Skip lets the list's own handlers see the event too.
            event.Skip();
        };
        ctrl->Bind(wxEVT_MENU_OPEN, opened);
        wxTimer chooser;
        // Checks every 200 ms; the keys go only once the menu is open and only once in all.
        chooser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!open || chosen)
                return;
            wxUIActionSimulator keys;
            for (int i = 0; i < downs; ++i)
                keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
            chosen = true;
        });
        chooser.Start(200);
        // The popup may run its own event loop, which is why the keys come from the timer and not
        // from the code after this call.
        openMenu();
        // Fails after 5 seconds if the menu never opened.
        EXPECT_TRUE(PumpUntil([&] { return chosen; }, 5000));
        chooser.Stop();
        ctrl->Unbind(wxEVT_MENU_OPEN, opened);
        // Lets the chosen command run and its dialog appear once the menu has closed.
        PumpEvents(300);
    }

    wxPoint RowCentre(long item)
    {
        MyListCtrl* ctrl = list()->GetListCtrl();
        wxRect rect;
        EXPECT_TRUE(ctrl->GetItemRect(item, rect));
        // 30 pixels in from the row's left and at its middle height, in screen coordinates for the
        // simulator.
        return ctrl->ClientToScreen(wxPoint(rect.x + 30, rect.y + rect.height / 2));
    }

    void RightClickAt(const wxPoint& screen)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(screen);
        PumpEvents(50);
        sim.MouseClick(wxMOUSE_BTN_RIGHT);
    }

    // "Rename" is the second item: its dialog shows the name of the file it acts on.
    wxString RenameTargetAfter(const std::function<void()>& openMenu, std::vector<int>* selected)
    {
        // Returned when no rename dialog appeared.
        wxString shown = "(no rename dialog)";
        // Two Downs land on Rename; the script records the name offered and the selection at that
        // moment.
        wxTEST_DIALOG(ChooseFromMenu(openMenu, 2), ExpectScripted<wxTextEntryDialog>([&](wxTextEntryDialog& dlg) {
                          shown = dlg.GetValue();
                          *selected = list()->GetSelectedDocIds();
                      }));
        return shown;
    }
};

TEST_F(ContextMenuTest, RightClickActsOnTheRowUnderThePointerWhichBecomesTheSelection)
{
    open();
    MyListCtrl* ctrl = list()->GetListCtrl();
    for (long row : {0L, 1L, 2L}) {
        SCOPED_TRACE(row);
        const wxString name = ctrl->GetItemText(row, 0);
        // Another row is selected first, so the test can tell that the right-click moved the
        // selection.
        ctrl->Select(row == 0 ? 2 : 0); // another row selected before
        std::vector<int> selected;
        EXPECT_EQ(RenameTargetAfter([&] { RightClickAt(RowCentre(row)); }, &selected), name);
        EXPECT_EQ(frame->GetListPanel()->GetCurrentDocId(), docIdOf(name));
        EXPECT_EQ(selected, std::vector<int>{docIdOf(name)});
    }

    // A row of a selection keeps the selection: Delete then asks once about both files.
    ctrl->Select(0);
    ctrl->Select(2);
    PumpEvents(500); // not a double click with the last press
    std::vector<int> asked;
    // 40 pixels right of row 2's point is still on row 2, a row of the selection; three Downs
    // choose Delete.
    wxTEST_DIALOG(ChooseFromMenu([&] { RightClickAt(RowCentre(2) + wxPoint(40, 0)); }, 3),
                  ExpectScripted<wxMessageDialog>([&](wxMessageDialog& dlg) {
                      asked = list()->GetSelectedDocIds();
                      dlg.SetReturnCode(wxID_NO);
                  }));
    EXPECT_EQ(asked, (std::vector<int>{docIdOf("Alpha.txt"), docIdOf("gamma's.txt")}));
    EXPECT_EQ(names().size(), 3u);
}

TEST_F(ContextMenuTest, RightClickBelowTheRowsActsOnNothing)
{
    open();
    MyListCtrl* ctrl = list()->GetListCtrl();
    ctrl->Select(0);
    wxRect last;
    ASSERT_TRUE(ctrl->GetItemRect(2, last));
    // 40 pixels below the last row, where no row is.
    const wxPoint below = ctrl->ClientToScreen(wxPoint(last.x + 30, last.GetBottom() + 40));
    // "Delete" (third item) must ask about nothing: no row is under the pointer.
    ChooseFromMenu([&] { RightClickAt(below); }, 3);
    EXPECT_EQ(frame->GetListPanel()->GetCurrentDocId(), 0);
    EXPECT_TRUE(list()->GetSelectedDocIds().empty());
    EXPECT_EQ(names().size(), 3u);
}

TEST_F(ContextMenuTest, TheMenuKeyActsOnTheFocusedRow)
{
    open();
    MyListCtrl* ctrl = list()->GetListCtrl();
    struct Case
    {
        const char* keys;
        int key;
        int modifiers;
    } cases[] = {{"Menu", WXK_MENU, wxMOD_NONE}, {"Shift+F10", WXK_F10, wxMOD_SHIFT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ctrl->SetItemState(-1, 0, wxLIST_STATE_SELECTED); // a rename keeps its file selected
        ctrl->Select(0);
        // The focused row 2 differs from the selected row 0 and from row 1 under the pointer, so
        // only the focused row can explain the result.
        ctrl->Focus(2);
        // No window manager under Xvfb: the keyboard follows the pointer.
        wxUIActionSimulator sim;
        sim.MouseMove(RowCentre(1));
        ctrl->SetFocus();
        PumpEvents(100);
        std::vector<int> selected;
        const wxString shown = RenameTargetAfter([&] { sim.Char(c.key, c.modifiers); }, &selected);
        EXPECT_EQ(shown, ctrl->GetItemText(2, 0));
        EXPECT_EQ(frame->GetListPanel()->GetCurrentDocId(), docIdOf("gamma's.txt"));
        EXPECT_EQ(selected, std::vector<int>{docIdOf("gamma's.txt")});
    }
}

TEST(ApplicationExceptions, AFailedHandlerIsReportedOnceAndTheProgramCarriesOn)
{
    // DBError has had its "SQL Error" box already: no second message.
    try {
        // The hook is called inside the catch, where the exception is still current; true means
        // the program carries on.
        throw DBError("constraint failed");
    } catch (...) {
        EXPECT_TRUE(wxGetApp().OnExceptionInMainLoop());
    }
    try {
        throw DBNotFound("Data not found.");
    } catch (...) {
        // DBNotFound gets its own box, saying that the operation was abandoned.
        wxTEST_DIALOG(EXPECT_TRUE(wxGetApp().OnExceptionInMainLoop()),
                      ExpectMessage("Data not found.\n\nThe operation was abandoned.", wxID_OK));
    }
}
