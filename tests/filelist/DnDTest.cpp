// Drops onto the main window: the real drop target with real paths, the tag dialog and the
// replace question played by the test, then files, rows, tags and the list checked.
#include "tests/support/DialogScripts.h"

#include "app/Kestrelmoor.h"
#include "app/KestrelmoorFrame.h"
#include "controls/wxBitmapCheckBox.h"
#include "filelist/DnDFile.h"
#include "filelist/FileTransfer.h"
#include "filelist/FolderModel.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "filelist/TransferDialogs.h"
#include "filelist/TransferProgress.h"
#include "platform/FileAttributes.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "tagging/TagDialog.h"
#include "tagging/TagWindow.h"

#include <wx/button.h>
#include <wx/dir.h>
#include <wx/timer.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Converts to a UTF-8 std::string so the checks compare against plain narrow literals and gtest
// prints readable values on failure.
std::string s(const wxString& w) { return w.utf8_string(); }

using ExpectTagDialog = ExpectScripted<TagDialog>;

// Clicks OK and accepts whatever the tag dialog already holds; it is also passed directly as a
// script where no answers need typing.
void pressOK(TagDialog& dlg) { ClickButton(dlg.GetOkButton()); }

// Checks a message box's caption and text before answering it.
class ExpectMessage : public wxExpectModal<wxMessageDialog>
{
public:
    // The check runs on the shown dialog, and answer is the id the dialog then returns as its
    // modal result.
    ExpectMessage(std::function<void(wxMessageDialog&)> check, int answer)
        : wxExpectModal<wxMessageDialog>(answer), m_check(std::move(check))
    {
    }

protected:
    // The caption and text are checked before the answer goes back, so a wrong message is reported
    // at the dialog that showed it; the base class then returns the answer given at construction.
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        m_check(*dlg);
        return wxExpectModal<wxMessageDialog>::OnInvoked(dlg);
    }

private:
    std::function<void(wxMessageDialog&)> m_check;
};

// Each test gets a workspace whose folder receives the files and a temporary directory outside it
// where the dropped sources are written.
class DnDTest : public ::testing::Test
{
protected:
    AppWorkspace ws;
    TempDir outside;
    KestrelmoorFrame* frame = nullptr;
    DnDFile* target = nullptr;

    // The real drop target is tied to the list panel and set on the frame, so the tests call the
    // same handler a drag would reach; pumping lets the frame show and lay out first.
    void SetUp() override
    {
        frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(10, 10), wxSize(800, 570),
                                     wxDEFAULT_FRAME_STYLE, "Main Frame");
        target = new DnDFile(frame->GetListPanel());
        frame->SetDropTarget(target);
        frame->Show();
        PumpEvents(100);
    }

    // Ctrl is let go before the frame goes, so a failed or skipped test cannot leave the key down
    // for later tests; Destroy is deferred for a top-level window, so events are pumped to carry
    // it out.
    void TearDown() override
    {
        releaseCtrl();
        frame->Destroy();
        PumpEvents(50);
    }

    // The write is checked with EXPECT rather than ASSERT, so a failed write is reported while the
    // test goes on with the path.
    wxString source(const wxString& name, const std::string& content)
    {
        const wxString p = outside.file(name);
        EXPECT_TRUE(WriteTextFile(p, content));
        return p;
    }
    wxString inFolder(const wxString& name) const { return ws.folderPath() + name; }
    // lstat is used, so a link counts as present by itself, whatever it points to.
    static bool present(const wxString& p)
    {
        struct stat st;
        return ::lstat(p.fn_str(), &st) == 0;
    }
    // The tag strip is rebuilt after the tag is added, so the frame and the tag dialog can offer
    // it; the returned id is what the tests select and match checkboxes against.
    int tag(const wxString& name)
    {
        const int id = AddTag(name);
        frame->GetTagWindow()->RebuildTags(false, true);
        return id;
    }
    static DocumentDO doc(const wxString& name) { return FindDocumentRow(name); }
    // Takes column 0 of every row in display order, so comparisons check both which files are
    // listed and their order.
    std::vector<wxString> listed()
    {
        std::vector<wxString> out;
        MyListCtrl* ctrl = frame->GetListPanel()->GetListCtrl();
        for (long i = 0; i < ctrl->GetItemCount(); ++i)
            out.push_back(ctrl->GetItemText(i, 0));
        return out;
    }
    // The handler is called directly at a fixed point instead of through a simulated drag; its
    // result tells whether the drop was taken.
    bool dropFiles(const std::vector<wxString>& paths)
    {
        wxArrayString a;
        for (const wxString& p : paths)
            a.Add(p);
        return target->OnDropFiles(5, 5, a);
    }

    // m_ctrlHeld is set only if the key state really reads as down within 2000 ms, because some X
    // servers ignore simulated keys.
    void holdCtrl()
    {
        wxUIActionSimulator sim;
        sim.KeyDown(WXK_CONTROL);
        m_ctrlHeld = PumpUntil([] { return wxGetKeyState(WXK_CONTROL); }, 2000);
    }
    // Only a key that holdCtrl managed to press is released, so calling this twice or after a skip
    // does nothing.
    void releaseCtrl()
    {
        if (!m_ctrlHeld)
            return;
        wxUIActionSimulator sim;
        sim.KeyUp(WXK_CONTROL);
        PumpUntil([] { return !wxGetKeyState(WXK_CONTROL); }, 2000);
        m_ctrlHeld = false;
    }

    bool m_ctrlHeld = false;
};

TEST_F(DnDTest, ThreeFilesMoveWithOneDialogWhenTheRestTakeTheSameInfo)
{
    const int work = tag("Work");
    // The tag chosen in the strip is the one the list shows.
    frame->GetTagWindow()->SetSelectedTag(work);
    frame->GetListPanel()->ShowTag(work);
    const std::vector<wxString> files = {source("a.txt", "A"), source("b.txt", "B"), source("c.txt", "C")};
    // The load count taken before the drop shows afterwards whether the list gained rows without
    // reloading the whole folder.
    const int loads = frame->GetListPanel()->GetModel().loadCount();

    bool dropped = false;
    // wxTEST_DIALOG runs the drop and fails unless exactly these dialogs appear in this order; a
    // single dialog here proves the save-rest choice covered b.txt and c.txt.
    wxTEST_DIALOG(dropped = dropFiles(files), ExpectTagDialog([&](TagDialog& dlg) {
                      EXPECT_EQ(s(dlg.GetFileLabel()), "a.txt");
                      EXPECT_TRUE(dlg.GetSaveRestCheck()->IsShown());
                      bool workChecked = false;
                      for (wxBitmapCheckBox* box : dlg.GetTagBoxes())
                          if (box->GetId() == work)
                              workChecked = box->GetValue();
                      EXPECT_TRUE(workChecked) << "the selected tag is ticked beforehand";
                      dlg.GetDescriptionCtrl()->ChangeValue("dropped together");
                      // Ticking save-rest makes the tags and description typed here apply to the
                      // other files of the drop.
                      dlg.GetSaveRestCheck()->SetValue(true);
                      pressOK(dlg);
                  }));
    EXPECT_TRUE(dropped);

    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(present(outside.file(name))) << "moved";
        // Each source holds one character, so a size of 1 shows the whole content arrived.
        EXPECT_EQ(ReadTextFile(inFolder(name)).size(), 1u);
        const DocumentDO d = doc(name);
        EXPECT_EQ(s(d.getDescription()), "dropped together");
        EXPECT_EQ(s(d.getTags()), "Work");
    }
    EXPECT_EQ(listed(), (std::vector<wxString>{"a.txt", "b.txt", "c.txt"})) << "the list shows the drop";
    EXPECT_EQ(frame->GetListPanel()->GetModel().loadCount(), loads) << "without reading the whole folder";
    // The folder's monitor reports the same files: no second rows.
    PumpEvents(600);
    // After the folder's monitor has had time to report the new files, the list still holds
    // exactly three rows.
    EXPECT_EQ(listed(), (std::vector<wxString>{"a.txt", "b.txt", "c.txt"}));
}

// With Ctrl held the files are copied, and since save-rest is left unticked a tag dialog opens for
// each file in turn.
TEST_F(DnDTest, CtrlCopiesAndEachFileGetsItsOwnDialog)
{
    const std::vector<wxString> files = {source("one.txt", "1"), source("two.txt", "2")};
    holdCtrl();
    // A skip here still passes through TearDown, which releases nothing because the key was never
    // held.
    if (!m_ctrlHeld)
        GTEST_SKIP() << "the X server does not take simulated keys";

    wxTEST_DIALOG(dropFiles(files), ExpectTagDialog([](TagDialog& dlg) {
                      dlg.GetNewTagsCtrl()->ChangeValue("first");
                      pressOK(dlg);
                  }),
                  ExpectTagDialog([](TagDialog& dlg) {
                      EXPECT_EQ(s(dlg.GetFileLabel()), "two.txt");
                      dlg.GetNewTagsCtrl()->ChangeValue("second");
                      pressOK(dlg);
                  }));
    // Released only after the drop, so Ctrl was down while the drop was handled.
    releaseCtrl();

    EXPECT_TRUE(present(files[0]) && present(files[1])) << "copying keeps the sources";
    EXPECT_EQ(s(doc("one.txt").getTags()), "first");
    EXPECT_EQ(s(doc("two.txt").getTags()), "second");
}

TEST_F(DnDTest, TheLongReplaceQuestionGuardsTheFolderFile)
{
    // The folder already has same.txt with a row and a description, so the question has something
    // to guard.
    ASSERT_TRUE(WriteTextFile(inFolder("same.txt"), "the folder's"));
    frame->GetListPanel()->LoadFiles(0);
    DocumentDO mine = doc("same.txt");
    mine.setDescription("mine");
    DocumentDAOBase::update(mine, TestFolderDb());
    const wxString incoming = source("same.txt", "incoming!");

    auto question = [](wxMessageDialog& dlg) {
        EXPECT_EQ(s(dlg.GetCaption()), "Confirm File Replace");
        EXPECT_TRUE(dlg.GetMessageDialogStyle() & wxYES_NO);
        EXPECT_TRUE(dlg.GetMessageDialogStyle() & wxNO_DEFAULT) << "Enter would replace the file";
        const std::string text = s(dlg.GetMessage());
        // The sizes follow from the contents: "the folder's" is 12 bytes and "incoming!" is 9; the
        // modification times vary, so only the text around them is matched.
        EXPECT_EQ(text.rfind("The folder contains a file named same.txt\n\nWould you like to replace the existing "
                             "file\n\n12 B\nmodified: ", 0), 0u) << text;
        EXPECT_NE(text.find("\n\nwith this one?\n\n9 B\nmodified: "), std::string::npos) << text;
    };
    // Answering No leaves the folder's file, its description and the source as they were, and no
    // tag dialog follows.
    wxTEST_DIALOG(dropFiles({incoming}), ExpectMessage(question, wxID_NO));
    EXPECT_EQ(ReadTextFile(inFolder("same.txt")), "the folder's");
    EXPECT_EQ(s(doc("same.txt").getDescription()), "mine");
    EXPECT_TRUE(present(incoming));

    // Answering Yes leads to the tag dialog for the incoming file, which then replaces the
    // folder's file with an empty description.
    wxTEST_DIALOG(dropFiles({incoming}), ExpectMessage(question, wxID_YES),
                  ExpectTagDialog([](TagDialog& dlg) { pressOK(dlg); }));
    EXPECT_EQ(ReadTextFile(inFolder("same.txt")), "incoming!");
    EXPECT_EQ(s(doc("same.txt").getDescription()), "");
    EXPECT_EQ(listed(), std::vector<wxString>{"same.txt"});
    // The folder's file went to the Trash with its description, never destroyed.
    const wxString trashed = TrashedCopyOf(inFolder("same.txt"));
    ASSERT_FALSE(trashed.empty()) << "the replaced file was destroyed";
    EXPECT_EQ(ReadTextFile(trashed), "the folder's");
    // Extended attributes are checked only where the folder's filesystem supports them.
    if (FileAttributes::supportedIn(ws.folderPath())) {
        EXPECT_EQ(s(FileAttributes::read(trashed, FileAttributes::kComment).value_or("")), "mine");
    }
}

// While a drop's tag dialog is open the list may be reloaded (a search keystroke, a tag
// click) and another drop may arrive: the file being brought in keeps what the user typed
// and the other drop follows once the first is done.
TEST_F(DnDTest, ReloadsAndDropsWhileTheTagDialogIsOpenLoseNothing)
{
    const int work = tag("Work");
    ASSERT_TRUE(WriteTextFile(inFolder("kept.txt"), "kept"));
    frame->GetListPanel()->LoadFiles(0);
    const wxString first = source("first.txt", "first"), later = source("later.txt", "later");

    bool laterAccepted = false;
    wxTEST_DIALOG(dropFiles({first}), ExpectTagDialog([&](TagDialog& dlg) {
                      EXPECT_EQ(s(dlg.GetFileLabel()), "first.txt");
                      // Loads by the tag and then with 0 while the dialog is open; the list still
                      // shows only kept.txt because first.txt is not in yet.
                      for (int tagId : {work, 0})
                          frame->GetListPanel()->LoadFiles(tagId);
                      EXPECT_EQ(listed(), std::vector<wxString>{"kept.txt"});
                      // The second drop is accepted but queued, and its dialog comes only after
                      // this one closes.
                      laterAccepted = dropFiles({later});
                      EXPECT_EQ(target->GetWaitingDrops(), 1u) << "the second drop waits for the first";
                      dlg.GetNewTagsCtrl()->ChangeValue("Typed");
                      dlg.GetDescriptionCtrl()->ChangeValue("kept through the reloads");
                      pressOK(dlg);
                  }),
                  ExpectTagDialog([](TagDialog& dlg) {
                      EXPECT_EQ(s(dlg.GetFileLabel()), "later.txt");
                      dlg.GetNewTagsCtrl()->ChangeValue("Second");
                      pressOK(dlg);
                  }));

    EXPECT_TRUE(laterAccepted);
    EXPECT_EQ(target->GetWaitingDrops(), 0u);
    EXPECT_EQ(ReadTextFile(inFolder("first.txt")), "first");
    EXPECT_EQ(s(doc("first.txt").getTags()), "Typed");
    EXPECT_EQ(s(doc("first.txt").getDescription()), "kept through the reloads");
    EXPECT_EQ(ReadTextFile(inFolder("later.txt")), "later");
    EXPECT_EQ(s(doc("later.txt").getTags()), "Second");
    EXPECT_FALSE(present(first) || present(later)) << "both moved";
    // Both dropped files join the existing row, in name order.
    EXPECT_EQ(listed(), (std::vector<wxString>{"first.txt", "kept.txt", "later.txt"}));
}

TEST_F(DnDTest, OurOwnRowDroppedBackDoesNothing)
{
    ASSERT_TRUE(WriteTextFile(inFolder("row.txt"), "row"));
    frame->GetListPanel()->LoadFiles(0);
    // With the list marked as the drag source, dropping its own file is refused and recorded as a
    // drop on itself.
    frame->GetListPanel()->SetDraggingFromList(true);
    EXPECT_FALSE(dropFiles({inFolder("row.txt")}));
    EXPECT_TRUE(frame->GetListPanel()->WasDroppedOnSelf());
    frame->GetListPanel()->SetDraggingFromList(false);
    EXPECT_EQ(ReadTextFile(inFolder("row.txt")), "row");
    // The row keeps a nonzero id, so the refused drop removed nothing from the database.
    EXPECT_NE(doc("row.txt").getId(), 0);
}

TEST_F(DnDTest, FailuresAreShownTogetherAfterTheDrop)
{
    // A FIFO and a link to the outside directory itself give two different refusals next to one
    // good file.
    ASSERT_EQ(0, ::mkfifo(s(outside.file("pipe")).c_str(), 0644));
    ASSERT_EQ(0, ::symlink(s(outside.path()).c_str(), s(outside.file("loop")).c_str()));
    const wxString ok = source("fine.txt", "fine");

    // The good file's tag dialog comes first, and the failures are gathered into one message shown
    // after it.
    wxTEST_DIALOG(dropFiles({outside.file("pipe"), outside.file("loop"), ok}),
                  ExpectTagDialog([](TagDialog& dlg) { pressOK(dlg); }),
                  ExpectMessage(
                      [](wxMessageDialog& dlg) {
                          const std::string text = s(dlg.GetMessage());
                          EXPECT_EQ(text.rfind("Some files could not be brought into the folder:", 0), 0u);
                          EXPECT_NE(text.find("pipe\" is not a regular file"), std::string::npos) << text;
                          EXPECT_NE(text.find("loop\" is a link to a folder"), std::string::npos) << text;
                      },
                      wxID_OK));
    EXPECT_EQ(ReadTextFile(inFolder("fine.txt")), "fine");
    // The refused pipe stays where it was.
    EXPECT_TRUE(present(outside.file("pipe")));
}

TEST_F(DnDTest, NeitherTheProgramsDataNorTheBaseDirectoryCanBeDroppedIn)
{
    // Dropping the program's data directory, a file inside it and the base directory must all be
    // refused, with both reasons named in one message and no tag dialog.
    const wxString data = wxGetApp().GetDataDirectory();
    const wxString base = wxGetApp().Core().GetBaseDirectory();
    ASSERT_TRUE(WriteTextFile(inFolder("kept.txt"), "kept"));
    const wxString dataFile = data + "/app.dat";
    ASSERT_TRUE(present(dataFile));

    wxTEST_DIALOG(dropFiles({data, dataFile, base}),
                  ExpectMessage(
                      [](wxMessageDialog& dlg) {
                          const std::string text = s(dlg.GetMessage());
                          EXPECT_NE(text.find("own databases"), std::string::npos) << text;
                          EXPECT_NE(text.find("holds the folder the files would go into"), std::string::npos) << text;
                      },
                      wxID_OK));
    // Nothing was moved or deleted: the data file, the folder's file and the base directory
    // remain.
    EXPECT_TRUE(present(dataFile));
    EXPECT_TRUE(present(inFolder("kept.txt")));
    EXPECT_TRUE(present(base));
}

TEST_F(DnDTest, TheWindowAnswersWhileABigFileIsCopiedAndStopLeavesNothing)
{
    // Real data (no holes), so the copy takes a while.
    const wxString big = outside.file("big.bin");
    {
        const int fd = ::open(big.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // 384 writes of a 1 MiB block give 384 << 20 bytes, the size checked on the source and the
        // copy below.
        const std::string block(1 << 20, 'b');
        for (int i = 0; i < 384; ++i)
            ASSERT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
        ::close(fd);
    }
    // A zero delay makes the progress window appear at once, so the timer can find it and press
    // Stop.
    TransferDialogs::SetShowProgressAfter(std::chrono::milliseconds(0));
    // The first pass presses Stop and the second lets the copy finish, in the same folder.
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "Stop pressed" : "left to finish");
        int ticks = 0, ticksWhileCopying = 0;
        wxString shownFile;
        bool stopped = false;
        wxTimer timer;
        // Stands for the user: clicks and repaints are events handled like this one.
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ++ticks;
            wxArrayString temporaries;
            wxDir::GetAllFiles(ws.folderPath(), &temporaries, ".kestrelmoor-*", wxDIR_FILES | wxDIR_HIDDEN);
            if (temporaries.empty())
                return;
            ++ticksWhileCopying;
            for (wxWindow* w : wxTopLevelWindows) {
                auto* progress = dynamic_cast<TransferProgress*>(w);
                if (!progress || !progress->IsShown())
                    continue;
                shownFile = progress->GetFileText();
                // stopped makes sure Stop is clicked only once per pass.
                if (stop && !stopped) {
                    stopped = true;
                    ClickButton(progress->GetStopButton());
                }
            }
        });
        timer.Start(10);
        wxArrayString paths;
        paths.Add(big);
        wxTEST_DIALOG(target->ImportFiles(paths, false, 0), ExpectTagDialog(pressOK));
        timer.Stop();

        EXPECT_GT(ticksWhileCopying, 0) << "the window handled events while the bytes moved (" << ticks << " ticks)";
        EXPECT_EQ(s(shownFile), "File: big.bin") << "the progress is shown";
        // After Stop neither the file nor its row exists; when left to finish, both do.
        EXPECT_EQ(present(inFolder("big.bin")), !stop);
        EXPECT_EQ(doc("big.bin").getId() != 0, !stop);
        struct stat st;
        ASSERT_EQ(0, ::stat(big.fn_str(), &st));
        EXPECT_EQ(st.st_size, 384 << 20) << "the source is untouched";
        if (!stop) {
            ASSERT_EQ(0, ::stat(inFolder("big.bin").fn_str(), &st));
            EXPECT_EQ(st.st_size, 384 << 20);
        }
        // Either way no temporary file may be left in the folder.
        wxArrayString left;
        wxDir::GetAllFiles(ws.folderPath(), &left, ".kestrelmoor-*", wxDIR_FILES | wxDIR_HIDDEN);
        EXPECT_TRUE(left.empty()) << "no partial file";
    }
    // The default delay is restored so later tests see the normal progress timing.
    TransferDialogs::SetShowProgressAfter(TransferDialogs::kShowProgressAfter);
}

// With 15 errors, e0 to e11 are listed and the other three are summed up at the end; a single
// error gets a singular heading.
TEST(TransferDialogsText, LongListsOfErrorsAreCut)
{
    std::vector<wxString> errors;
    for (int i = 0; i < 15; ++i)
        errors.push_back(wxString::Format("e%d", i));
    const wxString text = TransferDialogs::ErrorText(errors);
    EXPECT_TRUE(text.Contains("e11"));
    EXPECT_FALSE(text.Contains("e12"));
    EXPECT_TRUE(text.EndsWith("... and 3 more."));
    EXPECT_EQ(s(TransferDialogs::ErrorText({"only"})), "A file could not be brought into the folder:\n\nonly");
}

} // namespace
