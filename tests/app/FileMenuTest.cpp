// The File and Edit menus and the file list's clipboard commands, as a user reaches them:
// the entries and their keys, Add Files through the chooser, Show in File Manager over the
// session bus, and cut files drawn dimmed.
#include "app/KestrelmoorFrame.h"
#include "app/PaneMediator.h"
#include "controls/wxBitmapCheckBox.h"
#include "detail/DetailPanel.h"
#include "detail/DetailWindow.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "filelist/RenameDialog.h"
#include "platform/DesktopShell.h"
#include "platform/FileUrl.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "tagging/TagDialog.h"
#include "tagging/TagWindow.h"
#include "tagging/UndoHistory.h"
#include "tests/search/PrivateBus.h"
#include "tests/support/DialogScripts.h"
#include "tests/support/GuiTestSupport.h"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <wx/filename.h>
#include <algorithm>
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

using ExpectTagDialog = ExpectScripted<TagDialog>;

// Each test starts from a shown main frame over a folder holding a.txt and b.txt, whose contents
// are their own names. TearDown clears the static Add Files hook and the file manager's bus
// address, so a lambda or bus of one test is not still in use in the next.
class FileMenuTest : public ::testing::Test
{
protected:
    // folderPath() ends with a slash: file names are appended to it directly, and BeforeLast('/')
    // yields the folder's directory.
    AppWorkspace ws;
    // A temporary directory apart from the folder: the source of files to add, and the home of the
    // private buses and the recording application.
    TempDir outside;
    KestrelmoorFrame* frame = nullptr;

    void SetUp() override
    {
        // The files are written before the frame is made, so they are on disk when it opens the
        // folder; the tests then expect a row for each without a refresh.
        for (const char* name : {"a.txt", "b.txt"})
            ASSERT_TRUE(WriteTextFile(ws.folderPath() + name, name));
        // The undo test points the mouse at (450, 300), the middle of this size, to be over the
        // list.
        frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(900, 600),
                                     wxDEFAULT_FRAME_STYLE, "Main Frame");
        frame->Show();
        // Simulated keys need a window that is mapped, so this waits for the frame to reach the
        // screen before the extra pause.
        PumpUntil([this] { return frame->IsShownOnScreen(); });
        PumpEvents(200);
    }

    void TearDown() override
    {
        // The chooser is a static hook shared by every frame; left set, it would keep a lambda
        // that captures a finished test's locals.
        KestrelmoorFrame::SetAddFilesChooser(nullptr);
        SetFileManagerBusAddress(wxString());
        // Destroy on a top-level window is carried out at idle time, so events are pumped to let
        // it happen before the next test builds its frame.
        frame->Destroy();
        PumpEvents(50);
    }

    ListPanel* list() { return frame->GetListPanel(); }

    // Maps a file name to its list index through the document's id; the tests read a value of 0 or
    // more as "shown".
    long itemOf(const wxString& name) { return list()->ItemOf(DocumentDAOBase::findByName(name, TestFolderDb()).getId()); }

    void select(const wxString& name) { list()->SelectDocument(DocumentDAOBase::findByName(name, TestFolderDb()).getId()); }

    // Sends the command straight to the frame's handler, as a click on the entry would, and
    // returns once it is handled; a modal dialog it opens is answered by wxTEST_DIALOG around the
    // call.
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    // UpdateMenus sends the update-UI events first, so IsEnabled reflects the current selection
    // rather than the state from when the menu was last opened.
    bool enabled(int id)
    {
        frame->GetMenuBar()->UpdateMenus();
        return frame->GetMenuBar()->IsEnabled(id);
    }
};

} // namespace

TEST_F(FileMenuTest, TheFileAndEditMenusHoldTheCommandsWithTheirKeys)
{
    struct Entry
    {
        const char* menu;
        int id;
        const char* label;
        const char* key; // empty: none
    };
    // Labels keep their mnemonics; keys are compared as wxAcceleratorEntry::ToString writes them.
    const Entry entries[] = {
        {"&File", KestrelmoorFrame::ID_AddFiles, "&Add Files...", "Ctrl+O"},
        {"&File", KestrelmoorFrame::ID_FileQuickNote, "&Quick Note", ""},
        {"&File", KestrelmoorFrame::ID_ShowInFileManager, "&Show in File Manager", ""},
        {"&File", KestrelmoorFrame::ID_OpenWith, "Open &With...", ""},
        {"&File", KestrelmoorFrame::ID_Properties, "P&roperties", "Alt+Enter"},
        {"&File", KestrelmoorFrame::ID_Exit, "E&xit", "Ctrl+Q"},
        {"&Edit", KestrelmoorFrame::ID_Cut, "Cu&t", "Ctrl+X"},
        {"&Edit", KestrelmoorFrame::ID_Copy, "&Copy", "Ctrl+C"},
        {"&Edit", KestrelmoorFrame::ID_Paste, "&Paste", "Ctrl+V"},
        {"&Edit", KestrelmoorFrame::ID_SelectAll, "Select &All", "Ctrl+A"},
        {"&Edit", KestrelmoorFrame::ID_Rename, "&Rename", "F2"},
    };
    wxMenuBar* bar = frame->GetMenuBar();
    // Index 0 is File, so index 1 checks that Edit comes right after it.
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit") << "right after File";
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.label);
        // FindMenu is given the title with its first '&' removed: "&Edit" becomes "" + "Edit",
        // that is "Edit".
        wxMenu* menu = bar->GetMenu(bar->FindMenu(wxString::FromUTF8(e.menu).BeforeFirst('&') +
                                                  wxString::FromUTF8(e.menu).AfterFirst('&')));
        ASSERT_NE(menu, nullptr);
        wxMenuItem* item = menu->FindItem(e.id);
        ASSERT_NE(item, nullptr);
        // The item label carries its key after a tab, so only the part before the tab is compared.
        EXPECT_EQ(item->GetItemLabel().BeforeFirst('\t'), wxString::FromUTF8(e.label));
        // GetAccel returns a new entry that the caller deletes, or null when the item has no key,
        // which compares equal to an empty key.
        wxAcceleratorEntry* accel = item->GetAccel();
        EXPECT_EQ(accel ? accel->ToString() : wxString(), wxString::FromUTF8(e.key));
        delete accel;
    }

    // What needs a file is off while none is selected.
    const int needFiles[] = {KestrelmoorFrame::ID_OpenWith, KestrelmoorFrame::ID_Properties, KestrelmoorFrame::ID_Cut,
                             KestrelmoorFrame::ID_Copy, KestrelmoorFrame::ID_Rename};
    // Item -1 clears the selected state of every row at once.
    list()->GetListCtrl()->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    for (int id : needFiles)
        EXPECT_FALSE(enabled(id)) << id;
    // Paste and Add Files do not depend on a selection and stay on.
    EXPECT_TRUE(enabled(KestrelmoorFrame::ID_Paste));
    EXPECT_TRUE(enabled(KestrelmoorFrame::ID_AddFiles));
    select("a.txt");
    for (int id : needFiles)
        EXPECT_TRUE(enabled(id)) << id;

    // Select All selects the files, or the text when a text field has the focus.
    menu(KestrelmoorFrame::ID_SelectAll);
    // Two is every file from SetUp, so the list, not a text field, took the command.
    EXPECT_EQ(list()->GetSelectedDocIds().size(), 2u);
}

TEST_F(FileMenuTest, UndoAndRedoNameWhatTheyActOnAndAnswerTheirKeys)
{
    wxMenu* edit = frame->GetMenuBar()->GetMenu(frame->GetMenuBar()->FindMenu("Edit"));
    ASSERT_NE(edit, nullptr);
    // Checks by position, so it also proves that Undo and Redo are the first two entries, and it
    // reads their enabled state as last updated.
    const auto shows = [edit](size_t position, const char* label, const char* key, bool on) {
        wxMenuItem* item = edit->FindItemByPosition(position);
        EXPECT_EQ(item->GetItemLabel().BeforeFirst('\t'), wxString::FromUTF8(label));
        wxAcceleratorEntry* accel = item->GetAccel();
        EXPECT_EQ(accel ? accel->ToString() : wxString(), wxString::FromUTF8(key));
        delete accel;
        EXPECT_EQ(item->IsEnabled(), on) << label;
    };
    // At the top of the menu, plain and off while there is nothing.
    shows(0, "&Undo", "Ctrl+Z", false);
    shows(1, "Re&do", "Ctrl+Shift+Z", false);
    EXPECT_EQ(edit->FindItemByPosition(0)->GetId(), KestrelmoorFrame::ID_Undo);

    select("a.txt");
    // The rename dialog is answered with a new name and OK, so the rename goes through and lands
    // in the history.
    wxTEST_DIALOG(menu(KestrelmoorFrame::ID_Rename), ExpectScripted<RenameDialog>([](RenameDialog& dlg) {
                      dlg.SetValue("renamed.txt");
                      dlg.SetReturnCode(wxID_OK);
                  }));
    ASSERT_TRUE(wxFileName::FileExists(ws.folderPath() + "renamed.txt"));
    // The Undo label now names the action it would reverse.
    shows(0, "&Undo Rename", "Ctrl+Z", true);
    shows(1, "Re&do", "Ctrl+Shift+Z", false);

    // The real key, with the list in front: the name comes back, and Redo offers it again.
    wxUIActionSimulator sim;
    // The simulator sends real key events to the focused window, so the frame is raised, the
    // pointer placed over it and the list focused before pausing.
    frame->Raise();
    sim.MouseMove(frame->GetScreenPosition() + wxPoint(450, 300));
    list()->GetListCtrl()->SetFocus();
    PumpEvents(150);
    sim.Char('z', wxMOD_CONTROL);
    // Undo renames the file on disk, so the test waits for the old name to reappear rather than
    // checking at once.
    EXPECT_TRUE(PumpUntil([this] { return wxFileName::FileExists(ws.folderPath() + "a.txt"); }));
    EXPECT_FALSE(wxFileName::FileExists(ws.folderPath() + "renamed.txt"));
    EXPECT_GE(itemOf("a.txt"), 0) << "the list shows the old name again";
    // After the undo nothing is left to undo, and Redo now names the rename.
    shows(0, "&Undo", "Ctrl+Z", false);
    shows(1, "Re&do Rename", "Ctrl+Shift+Z", true);
    sim.Char('z', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(PumpUntil([this] { return wxFileName::FileExists(ws.folderPath() + "renamed.txt"); }));

    // A file that took the old name meanwhile stays: the user is told, and Undo waits.
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "a.txt", "newcomer"));
    wxTEST_DIALOG(menu(KestrelmoorFrame::ID_Undo), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_EQ(ReadTextFile(ws.folderPath() + "a.txt"), "newcomer");
    EXPECT_TRUE(wxFileName::FileExists(ws.folderPath() + "renamed.txt"));
    shows(0, "&Undo Rename", "Ctrl+Z", true);

    // Another folder: nothing of this one can be undone from there.
    const int other = ws.addFolder("Other");
    frame->SwitchFolder("Other", other);
    shows(0, "&Undo", "Ctrl+Z", false);
    shows(1, "Re&do", "Ctrl+Shift+Z", false);
}

// What the list, the detail pane and an import change is recorded where the window's Undo
// finds it, and each undo shows in the panes.
TEST_F(FileMenuTest, TheListTheDetailPaneAndAnImportRecordWhatTheyChange)
{
    // The new tag is loaded into the tag window and the detail pane so the pane can show a check
    // box for it.
    const int tag = AddTag("Work");
    frame->GetTagWindow()->RebuildTags(false, true);
    frame->GetDetailWindow()->ReloadTags(0);
    frame->TogglePreview();
    select("a.txt");
    DetailPanel* pane = frame->GetDetailWindow()->GetDetailPanel();
    // The pane's controls are only used once it shows the selected document.
    ASSERT_TRUE(PumpUntil([pane] { return pane->IsShowingDocument(); }));
    // A reference to the live history: each step below reads its name and count right after the
    // action.
    const UndoHistory& history = frame->GetMediator().History();
    const int a = DocumentDAOBase::findByName("a.txt", TestFolderDb()).getId();
    // Reads the row anew from the folder database on each call, so checks see what was stored, not
    // what the pane shows.
    const auto row = [a] { return DocumentDAOBase::findByPrimaryKey(a, TestFolderDb()); };

    // Typing is one step, however many keys.
    pane->GetDescriptionCtrl()->SetValue("typed");
    pane->GetDescriptionCtrl()->AppendText(" on");
    EXPECT_EQ(history.undoName(), "Description");
    EXPECT_EQ(history.undoCount(), 1u);
    menu(KestrelmoorFrame::ID_Undo);
    EXPECT_EQ(row().getDescription(), "");
    EXPECT_EQ(pane->GetDescriptionCtrl()->GetValue(), "") << "the pane shows what was undone";

    // ShowTagBox returns the tag's check box, or null; one click sets the tag and records an "Edit
    // Tags" step.
    wxBitmapCheckBox* box = pane->ShowTagBox(tag);
    ASSERT_NE(box, nullptr);
    ClickDown(box);
    EXPECT_EQ(history.undoName(), "Edit Tags");
    EXPECT_EQ(row().getTags(), "Work");
    menu(KestrelmoorFrame::ID_Undo);
    EXPECT_EQ(row().getTags(), "");
    // The box is fetched again after the undo and must now be clear.
    ASSERT_NE(pane->ShowTagBox(tag), nullptr);
    EXPECT_FALSE(pane->ShowTagBox(tag)->GetValue());

    // Typing a new tag name in Properties creates that tag and sets it on the file.
    wxTEST_DIALOG(menu(KestrelmoorFrame::ID_Properties), ExpectTagDialog([](TagDialog& dlg) {
                      dlg.GetNewTagsCtrl()->ChangeValue("fresh");
                      ClickButton(dlg.GetOkButton());
                  }));
    EXPECT_EQ(history.undoName(), "Properties");
    EXPECT_EQ(row().getTags(), "fresh");
    menu(KestrelmoorFrame::ID_Undo);
    EXPECT_EQ(row().getTags(), "");
    // findByName throws DBNotFound when no tag has the name, so this proves the undo deleted the
    // tag it had created.
    EXPECT_THROW(TagDAO::findByName("fresh", TestFolderDb()), DBNotFound) << "the tag it made went with it";

    select("a.txt");
    // Deleting asks for confirmation; Yes moves a.txt to the Trash, leaving b.txt as the only row.
    wxTEST_DIALOG(list()->DeleteSelected(), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_EQ(history.undoName(), "Move to Trash");
    EXPECT_EQ(list()->GetListCtrl()->GetItemCount(), 1);
    menu(KestrelmoorFrame::ID_Undo);
    EXPECT_EQ(ReadTextFile(ws.folderPath() + "a.txt"), "a.txt");
    // The restored file keeps its earlier id rather than getting a new row.
    EXPECT_EQ(row().getId(), a) << "the file comes back with its own row";
    EXPECT_GE(itemOf("a.txt"), 0);

    const wxString one = outside.file("one.txt");
    ASSERT_TRUE(WriteTextFile(one, "1"));
    // The hook hands back the path without showing a file dialog.
    KestrelmoorFrame::SetAddFilesChooser([&](wxWindow*) { return std::vector<wxString>{one}; });
    // Add Files shows the tag dialog for the new file; accepting it unchanged completes the
    // import.
    wxTEST_DIALOG(menu(KestrelmoorFrame::ID_AddFiles),
                  ExpectTagDialog([](TagDialog& dlg) { ClickButton(dlg.GetOkButton()); }));
    EXPECT_EQ(history.undoName(), "Add Files");
    EXPECT_GE(itemOf("one.txt"), 0);
    menu(KestrelmoorFrame::ID_Undo);
    // The undo removes the copy in the folder while the source outside stays, and the list is back
    // to its two files.
    EXPECT_FALSE(wxFileName::FileExists(ws.folderPath() + "one.txt")) << "the copy went to the Trash";
    EXPECT_EQ(ReadTextFile(one), "1");
    EXPECT_EQ(list()->GetListCtrl()->GetItemCount(), 2);
}

TEST_F(FileMenuTest, AddFilesBringsInTheChosenFilesAsADropDoes)
{
    const wxString one = outside.file("one.txt"), two = outside.file("two.txt");
    WriteTextFile(one, "1");
    WriteTextFile(two, "2");
    // A two.txt with other contents already in the folder forces the question about replacing it.
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "two.txt", "old two"));
    std::vector<wxWindow*> parents;
    // The parent passed to the chooser is recorded, to check who owns it.
    KestrelmoorFrame::SetAddFilesChooser([&](wxWindow* parent) {
        parents.push_back(parent);
        return std::vector<wxString>{one, two};
    });
    // wxTEST_DIALOG expects the dialogs in this order: the tag dialog for one.txt, then the
    // replace question for two.txt, then its tag dialog.
    wxTEST_DIALOG(menu(KestrelmoorFrame::ID_AddFiles),
                  ExpectTagDialog([](TagDialog& dlg) {
                      dlg.GetNewTagsCtrl()->ChangeValue("added");
                      ClickButton(dlg.GetOkButton());
                  }),
                  // The file of the same name is not replaced without asking.
                  wxExpectModal<wxMessageDialog>(wxID_YES),
                  ExpectTagDialog([](TagDialog& dlg) {
                      dlg.GetNewTagsCtrl()->ChangeValue("added");
                      ClickButton(dlg.GetOkButton());
                  }));
    EXPECT_EQ(parents, std::vector<wxWindow*>{frame}) << "the chooser belongs to the window";
    EXPECT_EQ(ReadTextFile(one), "1") << "copied, not moved";
    EXPECT_EQ(ReadTextFile(ws.folderPath() + "one.txt"), "1");
    EXPECT_EQ(ReadTextFile(ws.folderPath() + "two.txt"), "2");
    EXPECT_EQ(DocumentDAOBase::findByName("one.txt", TestFolderDb()).getTags(), "added");
    EXPECT_EQ(DocumentDAOBase::findByName("two.txt", TestFolderDb()).getTags(), "added");
    EXPECT_TRUE(PumpUntil([&] { return itemOf("one.txt") >= 0; })) << "the list shows it";

    // Nothing chosen: nothing asked, nothing changed.
    KestrelmoorFrame::SetAddFilesChooser([](wxWindow*) { return std::vector<wxString>{}; });
    menu(KestrelmoorFrame::ID_AddFiles);
    // Four rows are a, b, one and two: replacing two.txt left a single row for it, and an empty
    // choice added nothing.
    EXPECT_EQ(DocumentDAOBase::findAll(TestFolderDb()).size(), 4u);
}

namespace {

// The desktop's file manager as far as ShowItems goes: it records what it was asked to show.
struct FakeFileManager
{
    // Owned by this object and released in the destructor; it stays null when the bus cannot be
    // reached, and the fake then records nothing.
    GDBusConnection* connection = nullptr;
    guint object = 0;
    // URIs from every ShowItems call, in the order received; the test clears it between checks.
    std::vector<std::string> shown;

    // Handler for every call to the registered object; only ShowItems is recorded, but every call
    // gets an empty reply so the caller is never left waiting for a timeout.
    static void call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<FakeFileManager*>(data);
        if (std::string(method) == "ShowItems") {
            GVariantIter* uris = nullptr;
            const gchar* startup = nullptr;
            // The array comes out as a new iterator that is freed below; the startup id is
            // borrowed through "&s" and not kept.
            g_variant_get(parameters, "(as&s)", &uris, &startup);
            const gchar* uri = nullptr;
            // Each "&s" string is borrowed from the message, so it is copied into a std::string
            // before the iterator moves on.
            while (g_variant_iter_next(uris, "&s", &uri))
                self->shown.push_back(uri);
            g_variant_iter_free(uris);
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    explicit FakeFileManager(const wxString& address)
    {
        connection = ConnectToBus(address);
        if (!connection)
            return;
        // Describes only ShowItems, with argument types that match the "(as&s)" parse in the
        // handler.
        static const char* const xml =
            "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
            "<arg type='as' name='URIs' direction='in'/><arg type='s' name='StartupId' direction='in'/>"
            "</method></interface></node>";
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(xml, nullptr);
        static const GDBusInterfaceVTable vtable = {call, nullptr, nullptr, {}};
        // Registered at the interface's usual path with this object as user data, which is why the
        // destructor unregisters it first.
        object = g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1", info->interfaces[0],
                                                   &vtable, this, nullptr, nullptr);
        g_dbus_node_info_unref(info);
        // The name is requested synchronously, with a five-second limit, so it is held before the
        // test sends its first call; the reply itself is discarded.
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
            nullptr);
        if (reply)
            g_variant_unref(reply);
    }

    // Unregisters before dropping the connection, so no call can reach a destroyed object.
    ~FakeFileManager()
    {
        if (object)
            g_dbus_connection_unregister_object(connection, object);
        if (connection)
            g_object_unref(connection);
    }
};

// An application of the test's own in the desktop's list (under $XDG_DATA_HOME, which the test
// main points at a temp dir): it writes the paths it is started with to `record`. It takes the
// content types given, and is the desktop's default for them.
struct RecordingApplication
{
    // Built from the first type only: "inode/directory" gives "kmtest-inode/directory.desktop",
    // which the replace below turns into "kmtest-inode-directory.desktop".
    std::string id; // the name of its desktop file, after the first of its types
    wxString desktopFile;
    wxString record;

    RecordingApplication(const wxString& dir, const std::string& types)
        : id("kmtest-" + wxString::FromUTF8(types).BeforeFirst(';').utf8_string() + ".desktop")
    {
        std::replace(id.begin(), id.end(), '/', '-');
        record = dir + "/opened";
        const wxString script = dir + "/record.sh";
        // The script writes its arguments one per line to a ".part" file and renames it into
        // place, so a test polling for `record` never reads a half-written file.
        WriteTextFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.utf8_string() + ".part'\nmv '" +
                                  record.utf8_string() + ".part' '" + record.utf8_string() + "'\n");
        ::chmod(script.fn_str(), 0755);
        const wxString applications = wxString::FromUTF8(getenv("XDG_DATA_HOME")) + "/applications";
        wxFileName::Mkdir(applications, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        desktopFile = applications + "/" + wxString::FromUTF8(id);
        // %F hands the application the chosen local paths as separate arguments, one per file.
        WriteTextFile(desktopFile, "[Desktop Entry]\nType=Application\nName=Recorder of the Tests\nExec=" +
                                       script.utf8_string() + " %F\nMimeType=" + types + ";\n");
        // mimeapps.list is rewritten whole, making this application the default for each given
        // type; the destructor removes it again.
        std::string defaults = "[Default Applications]\n";
        for (const wxString& type : wxSplit(wxString::FromUTF8(types), ';'))
            defaults += type.utf8_string() + "=" + id + "\n";
        WriteTextFile(wxString::FromUTF8(getenv("XDG_CONFIG_HOME")) + "/mimeapps.list", defaults);
    }
    ~RecordingApplication()
    {
        wxRemoveFile(desktopFile);
        wxRemoveFile(wxString::FromUTF8(getenv("XDG_CONFIG_HOME")) + "/mimeapps.list");
    }
};

} // namespace

TEST_F(FileMenuTest, ShowInFileManagerAsksTheFileManagerToShowTheSelectedFiles)
{
    PrivateBus bus(outside.path(), EnvironmentWith({}), false);
    ASSERT_FALSE(bus.address().empty());
    FakeFileManager manager(bus.address());
    // Points the program's Show in File Manager at the private bus where the fake owns the name.
    SetFileManagerBusAddress(bus.address());

    select("a.txt");
    menu(KestrelmoorFrame::ID_ShowInFileManager);
    EXPECT_TRUE(PumpUntil([&] { return !manager.shown.empty(); }, 5000));
    // The fake receives the file's URI, not its plain path.
    EXPECT_EQ(manager.shown, std::vector<std::string>{FileUrlFromPath(ws.folderPath() + "a.txt").utf8_string()});

    // From the list's own menu, for every selected file.
    manager.shown.clear();
    list()->SelectAll();
    // The list's own menu has its own command id, sent through the list's handler.
    wxCommandEvent fromList(wxEVT_MENU, ListPanel::ID_ShowInFileManager);
    list()->GetEventHandler()->ProcessEvent(fromList);
    EXPECT_TRUE(PumpUntil([&] { return manager.shown.size() == 2; }, 5000));

    // Where no file manager answers the call, the folder is opened as a folder instead.
    PrivateBus empty(outside.path(), EnvironmentWith({}), false);
    ASSERT_FALSE(empty.address().empty());
    SetFileManagerBusAddress(empty.address());
    // Becomes the default application for folders, so opening the folder is recorded.
    RecordingApplication folders(outside.path(), "inode/directory");
    select("b.txt");
    menu(KestrelmoorFrame::ID_ShowInFileManager);
    ASSERT_TRUE(PumpUntil([&] { return wxFileExists(folders.record); }, 5000));
    // The recorded argument is the folder's directory without a trailing slash.
    EXPECT_EQ(ReadTextFile(folders.record), ws.folderPath().BeforeLast('/').utf8_string() + "\n");
}

namespace {

// Depth-first search that returns the first tree view found; the loop stops as soon as one child
// yields a result.
GtkTreeView* findTreeView(GtkWidget* widget)
{
    if (GTK_IS_TREE_VIEW(widget))
        return GTK_TREE_VIEW(widget);
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkTreeView* found = nullptr;
    // g_autoptr frees only the list, not the widgets it points to.
    g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child && !found; child = child->next)
        found = findTreeView(GTK_WIDGET(child->data));
    return found;
}

// Plays the user in the desktop's application chooser once it is on screen: selects the
// application `appId` in its list and presses its OK button, or presses Cancel when appId is
// empty or not listed. `seen` says which programs the list offered.
struct ChooserScript
{
    std::string appId;
    bool answered = false;
    std::vector<std::string> seen;

    // Runs from a 50 ms timeout in the GTK main loop, which keeps turning while the modal chooser
    // is open, so the script can answer while menu() is blocked.
    static gboolean answer(gpointer data)
    {
        auto* script = static_cast<ChooserScript*>(data);
        GtkWidget* dialog = nullptr;
        g_autoptr(GList) windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next)
            if (GTK_IS_APP_CHOOSER_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
                dialog = GTK_WIDGET(w->data);
        // No mapped chooser yet: keep polling.
        if (!dialog)
            return G_SOURCE_CONTINUE;
        GtkTreeView* view = findTreeView(gtk_app_chooser_dialog_get_widget(GTK_APP_CHOOSER_DIALOG(dialog)));
        GtkTreeModel* model = view ? gtk_tree_view_get_model(view) : nullptr;
        int appColumn = -1;
        // The application column is found by its type rather than by position; if several match,
        // the last one is used.
        for (int c = 0; model && c < gtk_tree_model_get_n_columns(model); ++c)
            if (gtk_tree_model_get_column_type(model, c) == G_TYPE_APP_INFO)
                appColumn = c;
        int response = GTK_RESPONSE_CANCEL;
        GtkTreeIter iter;
        // Walks every row, so `seen` lists all offered applications even after a match is
        // selected; rows with no application are skipped.
        for (bool more = appColumn >= 0 && gtk_tree_model_get_iter_first(model, &iter); more;
             more = gtk_tree_model_iter_next(model, &iter)) {
            g_autoptr(GAppInfo) app = nullptr;
            // The model returns a new reference to the object, which g_autoptr releases at the end
            // of each pass.
            gtk_tree_model_get(model, &iter, appColumn, &app, -1);
            if (!app)
                continue;
            script->seen.push_back(g_app_info_get_id(app) ? g_app_info_get_id(app) : "");
            if (!script->appId.empty() && script->seen.back() == script->appId) {
                gtk_tree_selection_select_iter(gtk_tree_view_get_selection(view), &iter);
                response = GTK_RESPONSE_OK;
            }
        }
        script->answered = true;
        // Answers only after the walk: OK when appId was found and selected, otherwise Cancel.
        gtk_dialog_response(GTK_DIALOG(dialog), response);
        return G_SOURCE_REMOVE;
    }

    explicit ChooserScript(std::string id) : appId(std::move(id)) { g_timeout_add(50, &ChooserScript::answer, this); }
    // Removes the timeout in case the chooser never appeared, so the callback cannot run on a
    // destroyed script.
    ~ChooserScript() { g_source_remove_by_user_data(this); }
};

} // namespace

// Open With offers the desktop's applications for the file's kind, and the one chosen is
// started with every selected file; a cancelled chooser starts nothing.
TEST_F(FileMenuTest, OpenWithStartsTheChosenApplicationWithTheSelectedFiles)
{
    RecordingApplication recorder(outside.path(), "text/plain");
    {
        ChooserScript cancel("");
        select("a.txt");
        menu(KestrelmoorFrame::ID_OpenWith);
        // The chooser is modal, so by the time menu() returns the script has already answered it.
        EXPECT_TRUE(cancel.answered);
        EXPECT_NE(std::find(cancel.seen.begin(), cancel.seen.end(), recorder.id), cancel.seen.end())
            << "the chooser lists the desktop's applications";
    }
    // Cancelling must start nothing: after a pause the record file still does not exist.
    PumpEvents(300);
    EXPECT_FALSE(wxFileExists(recorder.record));

    ChooserScript choose(recorder.id);
    list()->SelectAll();
    wxCommandEvent fromList(wxEVT_MENU, ListPanel::ID_OpenWith);
    list()->GetEventHandler()->ProcessEvent(fromList);
    EXPECT_TRUE(choose.answered);
    ASSERT_TRUE(PumpUntil([&] { return wxFileExists(recorder.record); }, 5000));
    // Both selected files reach the application, each as its own argument, in this order.
    EXPECT_EQ(ReadTextFile(recorder.record), (ws.folderPath() + "a.txt\n" + ws.folderPath() + "b.txt\n").utf8_string());
}

TEST_F(FileMenuTest, CutRowsAreDimmedUntilTheClipboardHoldsSomethingElse)
{
    // Dimming may follow clipboard events, so each check polls rather than reading once.
    auto dimmed = [&](const char* name) { return list()->IsCutItem(itemOf(name)); };
    select("a.txt");
    menu(KestrelmoorFrame::ID_Cut);
    EXPECT_TRUE(PumpUntil([&] { return dimmed("a.txt"); }));
    EXPECT_FALSE(dimmed("b.txt"));

    // Copying another file ends it, so does a text put on the clipboard by anyone.
    select("b.txt");
    menu(KestrelmoorFrame::ID_Copy);
    EXPECT_TRUE(PumpUntil([&] { return !dimmed("a.txt"); }));
    EXPECT_FALSE(dimmed("b.txt")) << "copied, not cut";

    select("a.txt");
    menu(KestrelmoorFrame::ID_Cut);
    ASSERT_TRUE(PumpUntil([&] { return dimmed("a.txt"); }));
    {
        // The locker opens the clipboard for the scope; the clipboard takes ownership of the data
        // object, so another owner's text replaces the cut files.
        wxClipboardLocker lock;
        wxTheClipboard->SetData(new wxTextDataObject("some text"));
    }
    // Giving up the clipboard to another owner is reported asynchronously, so this waits up to
    // three seconds.
    EXPECT_TRUE(PumpUntil([&] { return !dimmed("a.txt"); }, 3000));
}
