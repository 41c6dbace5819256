// The main window's layout: the file list fits its width and keeps what the user set per
// folder, an empty folder says what to do, and many tags never crowd out the preview.
#include "app/KestrelmoorFrame.h"
#include "detail/DetailPanel.h"
#include "detail/DetailWindow.h"
#include "filelist/FolderModel.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

namespace {

// The frame is built only by open(), so files written beforehand are read at start, and close()
// then open() within one test acts as a restart that reloads saved settings.
class LayoutTest : public ::testing::Test
{
protected:
    AppWorkspace ws;
    KestrelmoorFrame* frame = nullptr;

    // Safe after a test that has already closed, because close() leaves frame null.
    void TearDown() override { close(); }

    void open()
    {
        frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(1000, 600),
                                     wxDEFAULT_FRAME_STYLE, "Main Frame");
        frame->Show();
        PumpUntil([this] { return frame->IsShownOnScreen(); });
        // Gives the sizers and the column fitting time to settle before widths are measured.
        PumpEvents(300);
    }

    void close()
    {
        // Destroy is deferred, so the pump below lets it finish before any later open().
        if (frame)
            frame->Destroy();
        frame = nullptr;
        PumpEvents(50);
    }

    MyListCtrl* list() { return frame->GetListPanel()->GetListCtrl(); }

    int totalWidth()
    {
        // Sums every column's width, to compare with the width of the rows area.
        int sum = 0;
        for (int c = 0; c < list()->GetColumnCount(); ++c)
            sum += list()->GetColumnWidth(c);
        return sum;
    }

    // What a drag of a column's right edge leaves: the new width, then the end of the drag.
    void dragColumn(int column, int width)
    {
        list()->SetColumnWidth(column, width);
        wxListEvent event(wxEVT_LIST_COL_END_DRAG, list()->GetId());
        event.SetEventObject(list());
        // The list takes the column number from the event, so it must name the column that was
        // resized.
        event.m_col = column;
        list()->GetEventHandler()->ProcessEvent(event);
        PumpEvents(100);
    }

    wxStaticText* emptyHint()
    {
        // Null when no child is named "emptyHint" or when it is not a static text.
        return dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("emptyHint", frame));
    }
};

} // namespace

TEST_F(LayoutTest, TheNameColumnFillsTheListAndTypesAreNotCut)
{
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "notes.txt", "x"));
    open();
    // The client area of the target window is where the rows are drawn; a 4-pixel tolerance allows
    // for rounding.
    const int area = list()->GetTargetWindow()->GetClientSize().x;
    EXPECT_NEAR(totalWidth(), area, 4) << "no gap and no horizontal scrolling";
    EXPECT_GE(list()->GetColumnWidth(FolderModel::ColType), list()->GetTextExtent("plain text document").x);

    frame->SetSize(wxSize(1200, 600));
    PumpEvents(300);
    EXPECT_NEAR(totalWidth(), list()->GetTargetWindow()->GetClientSize().x, 4) << "after a resize too";
}

TEST_F(LayoutTest, WidthsAndSortArePerFolderAndSurviveSortsAndRestarts)
{
    for (const char* name : {"a.txt", "b.pdf", "c.txt"})
        ASSERT_TRUE(WriteTextFile(ws.folderPath() + name, name));
    open();
    // 222 is a width the list would not choose itself, so finding it again shows that it was kept.
    dragColumn(FolderModel::ColDescription, 222);
    // The first click sorts Size ascending and the second reverses it.
    frame->GetListPanel()->ClickColumn(FolderModel::ColSize);
    frame->GetListPanel()->ClickColumn(FolderModel::ColSize); // descending
    EXPECT_EQ(list()->GetColumnWidth(FolderModel::ColDescription), 222) << "a sort keeps the user's width";
    frame->GetListPanel()->SetSearchText("a");
    frame->GetListPanel()->SetSearchText("");
    EXPECT_EQ(list()->GetColumnWidth(FolderModel::ColDescription), 222) << "so does a search";
    close();

    // Reopened on the same folder, the saved width and sort order come back.
    open();
    EXPECT_EQ(list()->GetColumnWidth(FolderModel::ColDescription), 222);
    EXPECT_EQ(frame->GetListPanel()->GetModel().sortColumn(), FolderModel::ColSize);
    EXPECT_FALSE(frame->GetListPanel()->GetModel().sortAscending());

    // Another folder has its own layout.
    const int other = ws.addFolder("Other");
    // A new folder starts from the default layout: sorted by name, with its own widths.
    frame->SwitchFolder("Other", other);
    EXPECT_EQ(frame->GetListPanel()->GetModel().sortColumn(), FolderModel::ColName);
    EXPECT_NE(list()->GetColumnWidth(FolderModel::ColDescription), 222);
}

// A double click on a column's right edge, as in file managers: the column fits its longest
// text, and that width is then the user's own.
TEST_F(LayoutTest, ADoubleClickOnAColumnEdgeFitsTheColumnAndTheWidthIsKept)
{
    const wxString description = "a description long enough to need a good deal of room in its column";
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "a.txt", "x"));
    AddDocumentRow("a.txt", description);
    open();
    dragColumn(FolderModel::ColDescription, 60);
    ASSERT_EQ(list()->GetColumnWidth(FolderModel::ColDescription), 60);

    wxWindow* header = list()->GetHeaderWindow();
    ASSERT_NE(header, nullptr);
    // The Description column's right edge in header coordinates: with a Name column 200 wide this
    // is 260, so 258 hits that edge while 230 lies mid-header and hits none.
    const int edge = list()->GetColumnWidth(FolderModel::ColName) + 60;
    EXPECT_EQ(FolderModel::ColDescription, list()->ColumnEdgeAt(edge - 2));
    EXPECT_EQ(-1, list()->ColumnEdgeAt(edge - 30)) << "the middle of a header is no edge";
    wxUIActionSimulator sim;
    sim.MouseMove(header->ClientToScreen(wxPoint(edge, header->GetClientSize().y / 2)));
    PumpEvents(100);
    sim.MouseDblClick();
    // The fitted column must be wider than the text, to leave room for padding, yet less than 40
    // pixels wider.
    const int fitted = list()->GetTextExtent(description).x;
    EXPECT_TRUE(PumpUntil([&] { return list()->GetColumnWidth(FolderModel::ColDescription) > fitted; }, 3000))
        << list()->GetColumnWidth(FolderModel::ColDescription) << " for text " << fitted << " wide";
    // The second click of the double click must not undo the fit after it has happened.
    PumpEvents(500);
    const int width = list()->GetColumnWidth(FolderModel::ColDescription);
    EXPECT_GT(width, fitted) << "still fitted once the clicks are over";
    EXPECT_LT(width, fitted + 40) << "fitted, not stretched";
    close();

    open();
    EXPECT_EQ(list()->GetColumnWidth(FolderModel::ColDescription), width) << "kept as a width the user set";
}

TEST_F(LayoutTest, AnEmptyFolderShowsAHintInTheList)
{
    open();
    ASSERT_NE(emptyHint(), nullptr);
    EXPECT_TRUE(emptyHint()->IsShownOnScreen());
    EXPECT_TRUE(emptyHint()->GetLabel().Contains("Drop files here"));

    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "first.txt", "x"));
    // Rereading the folder after a file appears hides the hint.
    frame->GetListPanel()->LoadFiles(0);
    EXPECT_FALSE(emptyHint()->IsShown());
}

TEST_F(LayoutTest, AHundredTagsScrollInTheDetailPaneAndThePreviewKeepsItsRoom)
{
    // Names run from "tag 000" to "tag 099", giving a hundred pills to lay out.
    for (int i = 0; i < 100; ++i)
        AddTag(wxString::Format("tag %03d", i));
    open();
    // Showing the preview makes the detail window share its height between the tags and the
    // browser.
    frame->TogglePreview();
    DetailWindow* detail = frame->GetDetailWindow();
    detail->ReloadTags(0);
    PumpEvents(300);
    const int height = detail->GetClientSize().y;
    // For a pane 500 pixels high, the tag area may take at most 300.
    EXPECT_LE(detail->GetDetailPanel()->GetSize().y, height * 3 / 5) << "the tag rows scroll instead";
    // The browser may be absent, so its share is checked only when it exists.
    if (wxWebView* browser = detail->GetBrowser()) {
        EXPECT_GE(browser->GetSize().y, height / 3) << "the preview keeps its room";
    }
    EXPECT_NE(wxWindow::FindWindowByName("tagArea", detail), nullptr);
}
