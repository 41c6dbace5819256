// Files exchanged with other programs on the main window: the clipboard keys, drags out of
// the list, and drops of addresses (non-local ones, and on the search box and the preview).
#include "tests/support/DialogScripts.h"

#include "app/Kestrelmoor.h"
#include "app/KestrelmoorFrame.h"
#include "detail/DetailWindow.h"
#include "filelist/FileClipboard.h"
#include "filelist/FileDrops.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "platform/DropSites.h"
#include "platform/UserTime.h"
#include "search/TopPanel.h"
#include "search/VistaSearchCtrl.h"
#include "search/VistaSearchTextCtrl.h"
#include "storage/DocumentDAOBase.h"
#include "tagging/TagDialog.h"
#include "tagging/TagWindow.h"

#include <wx/clipbrd.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <functional>
#include <sys/stat.h>

namespace {

// UTF-8 copy of a wxString, for comparison with std::string payloads and for readable failure
// output.
std::string s(const wxString& w) { return w.utf8_string(); }

using ExpectTagDialog = ExpectScripted<TagDialog>;

// Accepts one modal message box under wxTEST_DIALOG, runs the given checks on it, then closes it
// with wxID_OK through the base class.
class ExpectMessage : public wxExpectModal<wxMessageDialog>
{
public:
    explicit ExpectMessage(std::function<void(wxMessageDialog&)> check)
        : wxExpectModal<wxMessageDialog>(wxID_OK), m_check(std::move(check))
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        m_check(*dlg);
        return wxExpectModal<wxMessageDialog>::OnInvoked(dlg);
    }

private:
    std::function<void(wxMessageDialog&)> m_check;
};

// What another program finds on the clipboard in one of the forms.
std::string clipboardPayload(const char* format)
{
    // Returns an empty string when the clipboard cannot be opened, does not offer the format or
    // fails to hand over the data. Otherwise the bytes come back as stored, without decoding.
    wxClipboardLocker lock;
    wxCustomDataObject data{wxDataFormat(format)};
    if (!lock || !wxTheClipboard->IsSupported(data.GetFormat()) || !wxTheClipboard->GetData(data))
        return std::string();
    return std::string(static_cast<const char*>(data.GetData()), data.GetSize());
}

// Puts files on the clipboard as a file manager does for Copy or Cut.
void fileManagerCopies(const std::string& gnomePayload, const std::string& uriList)
{
    // The composite offers both forms at once, with the GNOME form marked as preferred. Ownership
    // passes from the objects to the composite and, on SetData, to the clipboard, so nothing is
    // deleted here.
    auto* composite = new wxDataObjectComposite;
    auto* gnome = new wxCustomDataObject(wxDataFormat("x-special/gnome-copied-files"));
    gnome->SetData(gnomePayload.size(), gnomePayload.data());
    auto* list = new wxCustomDataObject(wxDataFormat("text/uri-list"));
    list->SetData(uriList.size(), uriList.data());
    composite->Add(gnome, true);
    composite->Add(list);
    wxClipboardLocker lock;
    // !!lock turns the locker's open state into a bool for the assertion.
    ASSERT_TRUE(!!lock);
    ASSERT_TRUE(wxTheClipboard->SetData(composite));
}

class FileExchangeTest : public ::testing::Test
{
protected:
    AppWorkspace ws;
    // A directory outside the workspace folder, used as the source of files that are pasted or
    // dropped in.
    TempDir outside;
    KestrelmoorFrame* frame = nullptr;

    void SetUp() override
    {
        // Each test gets a fresh main window, pumped so it is shown and laid out before the test
        // body runs.
        frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(10, 10), wxSize(800, 570),
                                     wxDEFAULT_FRAME_STYLE, "Main Frame");
        frame->Show();
        PumpEvents(100);
    }
    void TearDown() override
    {
        // Destroy defers the deletion to idle time, and pumping lets it happen before the next
        // test builds a new frame.
        frame->Destroy();
        PumpEvents(50);
    }

    wxString inFolder(const wxString& name) const { return ws.folderPath() + name; }
    static bool present(const wxString& p)
    {
        struct stat st;
        // lstat finds the entry even when it is a symlink whose target is gone.
        return ::lstat(p.fn_str(), &st) == 0;
    }
    std::vector<wxString> listed()
    {
        std::vector<wxString> out;
        MyListCtrl* ctrl = frame->GetListPanel()->GetListCtrl();
        // Reads the first column of each row, in list order.
        for (long i = 0; i < ctrl->GetItemCount(); ++i)
            out.push_back(ctrl->GetItemText(i, 0));
        return out;
    }
    void selectRows(const std::vector<wxString>& names)
    {
        MyListCtrl* ctrl = frame->GetListPanel()->GetListCtrl();
        for (long i = 0; i < ctrl->GetItemCount(); ++i) {
            const bool want = std::find(names.begin(), names.end(), ctrl->GetItemText(i, 0)) != names.end();
            // Sets the selected bit on the wanted rows and clears it on every other row, so no
            // earlier selection carries over.
            ctrl->SetItemState(i, want ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        }
    }
    // A key typed with Ctrl into the focused window, as the user types it.
    void ctrlKey(wxWindow* focus, char key)
    {
        focus->SetFocus();
        // Waits up to 2000 ms for the focus, then sends a real key press so it goes through the
        // window's own key handling. The final pump lets the resulting command run.
        PumpUntil([focus] { return wxWindow::FindFocus() == focus; }, 2000);
        wxUIActionSimulator sim;
        sim.Char(key, wxMOD_CONTROL);
        PumpEvents(300);
    }
    wxWindow* listWindow() { return frame->GetListPanel()->GetListCtrl(); }
};

TEST_F(FileExchangeTest, CopyAndCutPutTheSelectedFilesOnTheClipboardAndLeaveThemWhereTheyAre)
{
    for (const char* name : {"a b.txt", "100%.txt", "other.txt"})
        ASSERT_TRUE(WriteTextFile(inFolder(name), name));
    // Reloads the list so the files just written get rows before they are selected.
    frame->GetListPanel()->LoadFiles(0);
    selectRows({"a b.txt", "100%.txt"});
    const wxString a = FileClipboard::FileUriOf(inFolder("100%.txt"));
    const wxString b = FileClipboard::FileUriOf(inFolder("a b.txt"));

    ctrlKey(listWindow(), 'c');
    const std::string copied = clipboardPayload("x-special/gnome-copied-files");
    // rfind from position 0 checks that the payload begins with the operation word and LF.
    EXPECT_EQ(copied.rfind("copy\n", 0), 0u) << copied;
    EXPECT_NE(copied.find(s(a)), std::string::npos) << copied;
    EXPECT_NE(copied.find(s(b)), std::string::npos) << copied;
    EXPECT_EQ(copied.find("other.txt"), std::string::npos) << "only the selection";
    const std::string list = clipboardPayload("text/uri-list");
    // Two addresses for the two selected files.
    EXPECT_EQ(FileClipboard::ParseUriList(list).size(), 2u) << list;

    ctrlKey(listWindow(), 'x');
    EXPECT_EQ(clipboardPayload("x-special/gnome-copied-files").rfind("cut\n", 0), 0u);
    PumpEvents(200);
    // A cut only fills the clipboard, so both files stay and so do their rows.
    EXPECT_TRUE(present(inFolder("a b.txt")) && present(inFolder("100%.txt"))) << "a cut deletes nothing";
    EXPECT_EQ(listed().size(), 3u) << "cut rows stay until their files leave";
}

TEST_F(FileExchangeTest, PastingAFileManagersCutMovesTheFilesInWithTheirTagDialogs)
{
    const wxString src = outside.file("from manager.txt");
    ASSERT_TRUE(WriteTextFile(src, "cut me"));
    const std::string uri = s(FileClipboard::FileUriOf(src));
    // The GNOME form has no line break after the address, while the list form ends it with CRLF.
    fileManagerCopies("cut\n" + uri, uri + "\r\n");

    // The paste opens a tag dialog for the incoming file. This script checks the label, types a
    // tag and accepts.
    wxTEST_DIALOG(ctrlKey(listWindow(), 'v'), ExpectTagDialog([](TagDialog& dlg) {
                      EXPECT_EQ(s(dlg.GetFileLabel()), "from manager.txt");
                      dlg.GetNewTagsCtrl()->ChangeValue("pasted");
                      ClickButton(dlg.GetOkButton());
                  }));
    // The file can appear after the dialog closes, so the test waits up to 2000 ms for it.
    PumpUntil([&] { return present(inFolder("from manager.txt")); }, 2000);
    EXPECT_EQ(ReadTextFile(inFolder("from manager.txt")), "cut me");
    EXPECT_FALSE(present(src)) << "a cut is a move";
    EXPECT_EQ(s(FindDocumentRow("from manager.txt").getTags()), "pasted");
    EXPECT_EQ(listed(), std::vector<wxString>{"from manager.txt"});

    // A copy leaves its source.
    const wxString kept = outside.file("kept.txt");
    ASSERT_TRUE(WriteTextFile(kept, "copy me"));
    const std::string keptUri = s(FileClipboard::FileUriOf(kept));
    fileManagerCopies("copy\n" + keptUri, keptUri + "\r\n");
    wxTEST_DIALOG(ctrlKey(listWindow(), 'v'),
                  ExpectTagDialog([](TagDialog& dlg) { ClickButton(dlg.GetOkButton()); }));
    EXPECT_EQ(ReadTextFile(inFolder("kept.txt")), "copy me");
    // The copied source stays where it was.
    EXPECT_TRUE(present(kept));
}

TEST_F(FileExchangeTest, CtrlVInTheSearchBoxPastesTextNotFiles)
{
    const wxString src = outside.file("stay.txt");
    ASSERT_TRUE(WriteTextFile(src, "x"));
    const std::string uri = s(FileClipboard::FileUriOf(src));
    fileManagerCopies("cut\n" + uri, uri + "\r\n");
    VistaSearchCtrl* box = frame->GetTopPanel()->GetSearchBox();
    box->FocusEntry();
    ctrlKey(box->GetTextCtrl(), 'v'); // an unexpected tag dialog fails the test
    // Nothing moved: the paste went into the text, not into the folder.
    EXPECT_TRUE(present(src));
    EXPECT_FALSE(present(inFolder("stay.txt")));
}

TEST_F(FileExchangeTest, ADragOutCarriesEverySelectedRow)
{
    for (const char* name : {"one.txt", "two words.txt", "three.txt"})
        ASSERT_TRUE(WriteTextFile(inFolder(name), name));
    frame->GetListPanel()->LoadFiles(0);
    selectRows({"one.txt", "two words.txt"});
    const std::vector<int> selected = frame->GetListPanel()->GetSelectedDocIds();
    ASSERT_EQ(selected.size(), 2u);
    const int three = FindDocumentRow("three.txt").getId();

    struct Case
    {
        const char* label;
        int dragged;
        std::vector<wxString> names;
    } cases[] = {
        {"a selected row takes the selection", selected.back(), {"one.txt", "two words.txt"}},
        {"a row outside the selection goes alone", three, {"three.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // DraggedFiles takes the whole selection when the dragged row belongs to it, and only the
        // dragged row otherwise.
        const auto files = FileClipboard::DraggedFiles(TestFolder(), selected, c.dragged);
        std::unique_ptr<wxDataObject> data = NewDragOutData(files);
        // The uri-list bytes are copied out the way a drop target would read them.
        const size_t size = data->GetDataSize(wxDataFormat("text/uri-list"));
        std::string payload(size, '\0');
        ASSERT_TRUE(data->GetDataHere(wxDataFormat("text/uri-list"), payload.data()));
        std::vector<wxString> names;
        for (const wxString& uri : FileClipboard::ParseUriList(payload))
            names.push_back(FileClipboard::LocalPathOf(uri).value_or("?").AfterLast('/'));
        std::sort(names.begin(), names.end());
        std::vector<wxString> want = c.names;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(names, want);
    }
}

TEST_F(FileExchangeTest, NonLocalItemsAreRefusedWithAMessageNotLost)
{
    // This machine has no virtual file systems for trash:// or sftp://: GIO cannot read them,
    // and the user is told which items stayed out while the local one comes in.
    const wxString local = outside.file("local.txt");
    ASSERT_TRUE(WriteTextFile(local, "here"));
    const std::string payload = "trash:///gone.txt\r\n" + s(FileClipboard::FileUriOf(local)) +
                                "\r\nsftp://nowhere.invalid/home/u/far.txt\r\n";
    bool result = false;
    // The tag dialog for the local file comes first, then the message listing the refused
    // addresses.
    wxTEST_DIALOG(result = HandleDroppedUriList(frame->GetImportSink(), payload, 0),
                  ExpectTagDialog([](TagDialog& dlg) { ClickButton(dlg.GetOkButton()); }),
                  ExpectMessage([](wxMessageDialog& dlg) {
                      const std::string text = s(dlg.GetMessage());
                      EXPECT_NE(text.find("trash:///gone.txt"), std::string::npos) << text;
                      EXPECT_NE(text.find("sftp://nowhere.invalid/home/u/far.txt"), std::string::npos) << text;
                  }));
    // true because one item came in.
    EXPECT_TRUE(result);
    EXPECT_EQ(ReadTextFile(inFolder("local.txt")), "here");
    EXPECT_EQ(listed(), std::vector<wxString>{"local.txt"});

    // Only foreign items: nothing comes in, and the message still comes.
    wxTEST_DIALOG(result = HandleDroppedUriList(frame->GetImportSink(), "trash:///only.txt\r\n", 0),
                  ExpectMessage([](wxMessageDialog& dlg) {
                      EXPECT_NE(s(dlg.GetMessage()).find("trash:///only.txt"), std::string::npos);
                  }));
    // false when nothing came in, even though a message was shown.
    EXPECT_FALSE(result);
}

TEST_F(FileExchangeTest, TheSearchBoxAndThePreviewImportDrops)
{
    // Their own drop handling would type the address into the search or open the file.
    EXPECT_NE(dynamic_cast<ImportDropTarget*>(frame->GetTopPanel()->GetSearchBox()->GetTextCtrl()->GetDropTarget()), nullptr);
    // The browser is made when the preview is first shown, after the window was set up.
    frame->TogglePreview();
    // Waits for the browser with PumpUntil's default limit; if it never appears, the browser
    // checks are skipped.
    PumpUntil([this] { return frame->GetDetailWindow()->GetBrowser() != nullptr; });
    if (wxWebView* browser = frame->GetDetailWindow()->GetBrowser()) {
        EXPECT_NE(dynamic_cast<ImportDropTarget*>(browser->GetDropTarget()), nullptr);
        // The web view sits inside the window the target is on, and would take drops first.
        EXPECT_FALSE(InnerWidgetsTakeDrops(browser));
    }
    EXPECT_NE(dynamic_cast<DesktopDropTarget*>(frame->GetDropTarget()), nullptr);
}

TEST_F(FileExchangeTest, DialogsAfterADropCarryTheDropsTime)
{
    // A result of 0 means no display server time is available, and the test skips.
    const unsigned long now = CurrentServerTime(frame);
    if (now == 0)
        GTEST_SKIP() << "not an X display";
    wxDialog* dialog = nullptr;
    {
        // Dialogs shown while the presenter lives carry its time. The dialog is destroyed only
        // after the presenter's scope has ended.
        ScopedDialogPresenter present(now);
        dialog = new wxDialog(nullptr, wxID_ANY, "after a drop");
        dialog->Show();
        PumpEvents(200);
        EXPECT_EQ(UserTimeOf(dialog), now);
    }
    dialog->Destroy();
    PumpEvents(50);
}

} // namespace
