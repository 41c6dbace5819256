// The folder commands end to end: what lands in app.dat, under the base directory and on
// the desktop.
#include "tests/folders/FolderGuiSupport.h"

#include "app/AppCore.h"
#include "app/Kestrelmoor.h"
#include "folders/FolderCommands.h"
#include "folders/FolderNameRules.h"
#include "platform/DesktopLauncher.h"
#include "storage/AccountDAOBase.h"
#include "storage/DBNotFound.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <unistd.h>

namespace {

// Converts to UTF-8 so gtest can print names and messages in failure output.
std::string s(const wxString& w) { return w.utf8_string(); }

// Lists every entry of a directory (files, subdirectories and hidden entries) sorted by name, so a
// test can compare it with a vector literal whatever order wxDir returns. A directory that cannot
// be opened gives an empty list.
std::vector<wxString> FilesIn(const wxString& dir)
{
    std::vector<wxString> names;
    wxDir d(dir);
    wxString name;
    // The && keeps GetFirst from being called on a wxDir that failed to open.
    for (bool more = d.IsOpened() && d.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = d.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// Launchers go to a desktop of the test's own.
class DesktopFixture : public ::testing::Test
{
protected:
    TempDir desktop;
    wxString exec = wxStandardPaths::Get().GetExecutablePath();

    // Every launcher the commands write lands in this temporary desktop. TearDown clears the
    // variable again, also after a test has pointed it somewhere else.
    void SetUp() override { wxSetEnv("KESTRELMOOR_DESKTOP_DIR", desktop.path()); }
    void TearDown() override { wxUnsetEnv("KESTRELMOOR_DESKTOP_DIR"); }

    // Reads the launcher file "<name>.desktop" from the test desktop.
    std::string launcher(const wxString& name) const { return ReadTextFile(desktop.file(name + ".desktop")); }
    // Looks for the wanted text followed by a newline. For example "Icon=/d/icons/A1.png" then
    // cannot match inside "Icon=/d/icons/A12.png".
    static bool Has(const std::string& text, const wxString& line) { return text.find(s(line) + "\n") != std::string::npos; }
};

class FolderCommandsTest : public DesktopFixture
{
protected:
    AppWorkspace ws;
};

} // namespace

TEST_F(FolderCommandsTest, CreateNewFolderAddsTheRecordAndItsLauncher)
{
    // The folder count is taken first so the test only checks the difference.
    const size_t before = AccountDAOBase::findAll(TestAppDb()).size();
    wxString name;
    int id = 0;
    // wxTEST_DIALOG runs the modal command and lets the driver act in place of the user.
    wxTEST_DIALOG(id = RunCreateNewFolder(wxGetApp().Core(), &name), DriveFolderDialog([](FolderDialog& d) {
                      EXPECT_EQ(d.GetTitle(), "Create new folder");
                      EXPECT_EQ(d.GetNameCtrl()->GetValue(), ""); // a new name, not the current one
                      Answer(" Reports ", 4)(d);
                  }));
    ASSERT_NE(id, 0);
    // The blanks at both ends are kept: the name is stored exactly as typed.
    EXPECT_EQ(name, " Reports ");
    const AccountDO record = AccountDAOBase::findByPrimaryKey(id, TestAppDb());
    EXPECT_EQ(record.getName(), " Reports ");
    // A folder made by this command has width and height 0. Compare the 800 x 570 of the
    // first-start folder.
    EXPECT_EQ(record.getWidth(), 0);
    EXPECT_EQ(record.getHeight(), 0);
    EXPECT_EQ(AccountDAOBase::findAll(TestAppDb()).size(), before + 1);
    // Making the folder does not switch to it.
    EXPECT_EQ(wxGetApp().GetCurrentFolderName(), "Test"); // switching is the main window's

    const std::string text = launcher(" Reports ");
    const wxString icon = wxGetApp().GetDataDirectory() + "/icons/A15.png";
    EXPECT_TRUE(Has(text, "Name= Reports "));
    EXPECT_TRUE(Has(text, "Icon=" + icon)) << text;
    // The launcher starts the quoted test executable with the new folder's id, followed by the %F
    // field code.
    EXPECT_TRUE(Has(text, wxString::Format("Exec=%s %d %%F", DesktopLauncher::QuoteExecArgument(exec), id))) << text;
    EXPECT_TRUE(wxFileName::FileExists(icon));
}

// A second folder of an existing name would share its directory and database.
TEST_F(FolderCommandsTest, ANameThatIsTakenIsRefused)
{
    // The four kinds of taken name are the recorded folder "Test", a directory with no record, a
    // plain file and a dangling symbolic link.
    const wxString base = wxGetApp().Core().GetBaseDirectory();
    ASSERT_TRUE(wxFileName::Mkdir(base + "Unrecorded", 0777));
    ASSERT_TRUE(WriteTextFile(base + "plain file", "x"));
    // The link's target does not exist, yet the name still counts as taken.
    ASSERT_EQ(0, symlink("/nonexistent/target", (base + "dangling").utf8_str()));
    const size_t before = AccountDAOBase::findAll(TestAppDb()).size();
    for (const char* taken : {"Test", "Unrecorded", "plain file", "dangling"}) {
        SCOPED_TRACE(taken);
        wxString name;
        int id = 0;
        wxTEST_DIALOG(id = RunCreateNewFolder(wxGetApp().Core(), &name), DriveFolderDialog([&](FolderDialog& d) {
                          // A refused name leaves the dialog open with return code 0, so the
                          // driver has to close it. The command then returns 0.
                          Answer(taken)(d);
                          EXPECT_EQ(d.GetReturnCode(), 0);
                          d.Close();
                      }),
                      ExpectInputError(FolderNameRules::kExistsMessage));
        EXPECT_EQ(id, 0);
    }
    // None of the refused attempts added a record.
    EXPECT_EQ(AccountDAOBase::findAll(TestAppDb()).size(), before);

    // Names differ as the file system tells them apart: by letter case, by blanks.
    for (const char* fresh : {"test", "Test "}) {
        SCOPED_TRACE(fresh);
        wxString name;
        int id = 0;
        // "test" and "Test " are both accepted, so name comparison is exact: case-sensitive and
        // blank-sensitive.
        wxTEST_DIALOG(id = RunCreateNewFolder(wxGetApp().Core(), &name), DriveFolderDialog(Answer(fresh)));
        EXPECT_NE(id, 0);
    }
}

TEST_F(FolderCommandsTest, ClosingTheDialogCreatesNothing)
{
    const size_t before = AccountDAOBase::findAll(TestAppDb()).size();
    wxString name;
    // id starts at -1 and made at true so that the zero or false a cancel returns is really seen.
    int id = -1;
    wxTEST_DIALOG(id = RunCreateNewFolder(wxGetApp().Core(), &name), DriveFolderDialog(CloseBox()));
    EXPECT_EQ(id, 0);
    bool made = true;
    wxTEST_DIALOG(made = RunCreateDesktopIcon(CurrentFolderContext()), DriveFolderDialog(CloseBox()));
    EXPECT_FALSE(made);
    EXPECT_EQ(AccountDAOBase::findAll(TestAppDb()).size(), before);
    // A cancel writes no launcher either.
    EXPECT_TRUE(FilesIn(desktop.path()).empty());
}

TEST_F(FolderCommandsTest, CreateDesktopIconReplacesOnlyOurOwnLauncherOfThatName)
{
    const size_t before = AccountDAOBase::findAll(TestAppDb()).size();
    bool made = false;
    wxTEST_DIALOG(made = RunCreateDesktopIcon(CurrentFolderContext()), DriveFolderDialog([](FolderDialog& d) {
                      // Says what it makes; the folder's own name is free to use for it.
                      EXPECT_EQ(d.GetTitle(), "Create desktop icon for \"Test\"");
                      EXPECT_EQ(d.GetNameCtrl()->GetValue(), "Test");
                      Answer("Test", 0)(d);
                  }));
    EXPECT_TRUE(made);
    // Made again with another icon: our own launcher is replaced.
    wxTEST_DIALOG(made = RunCreateDesktopIcon(CurrentFolderContext()), DriveFolderDialog(Answer("Test", 2)));
    EXPECT_TRUE(made);
    const std::string text = launcher("Test");
    // The launcher opens the current folder, so it uses that folder's id rather than a new one.
    EXPECT_TRUE(Has(text, wxString::Format("Exec=%s %d %%F", DesktopLauncher::QuoteExecArgument(exec),
                                           wxGetApp().GetCurrentFolderId())))
        << text;
    EXPECT_TRUE(Has(text, "Icon=" + wxGetApp().GetDataDirectory() + "/icons/A13.png")) << text;
    EXPECT_EQ(AccountDAOBase::findAll(TestAppDb()).size(), before); // no record for a second icon

    // Another name only names the launcher.
    wxTEST_DIALOG(made = RunCreateDesktopIcon(CurrentFolderContext()), DriveFolderDialog(Answer("Shortcut to Test")));
    EXPECT_TRUE(made);
    // Each name gets its own file, and the earlier Test.desktop stays alongside.
    EXPECT_EQ(FilesIn(desktop.path()), (std::vector<wxString>{"Shortcut to Test.desktop", "Test.desktop"}));
    EXPECT_EQ(AccountDAOBase::findAll(TestAppDb()).size(), before);

    // A file of that name that we did not write stays; the launcher takes a free name, and
    // the user hears which.
    ASSERT_TRUE(WriteTextFile(desktop.file("Mine.desktop"), "the user's own launcher"));
    LogCapture log(wxLOG_Message);
    wxTEST_DIALOG(made = RunCreateDesktopIcon(CurrentFolderContext()), DriveFolderDialog(Answer("Mine", 1)));
    EXPECT_TRUE(made);
    // The user's file keeps its text. The new launcher takes the name with " (Kestrelmoor)"
    // appended, both as its file name and in its Name= line.
    EXPECT_EQ(launcher("Mine"), "the user's own launcher");
    EXPECT_TRUE(Has(launcher("Mine (Kestrelmoor)"), "Name=Mine (Kestrelmoor)"));
    // Exactly one notice is expected, naming both the untouched file and the name that was used
    // instead.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "The desktop already has a file named \"Mine.desktop\" that Kestrelmoor did not make, so "
                               "it was left as it is. The new desktop icon is \"Mine (Kestrelmoor)\".");
}

TEST_F(FolderCommandsTest, AFolderIsKeptWhenItsLauncherCannotBeMade)
{
    // The desktop "directory" is a file: no launcher can go there.
    ASSERT_TRUE(WriteTextFile(desktop.file("not-a-dir"), "x"));
    // This overrides the fixture's setting for this test only. TearDown still clears it.
    wxSetEnv("KESTRELMOOR_DESKTOP_DIR", desktop.file("not-a-dir"));
    LogCapture log;
    wxString name;
    int id = 0;
    wxTEST_DIALOG(id = RunCreateNewFolder(wxGetApp().Core(), &name), DriveFolderDialog(Answer("Kept")));
    // The folder record is created and kept even though writing its launcher failed.
    ASSERT_NE(id, 0);
    EXPECT_EQ(AccountDAOBase::findByPrimaryKey(id, TestAppDb()).getName(), "Kept");
    ASSERT_EQ(log.errors().size(), 1u);
    // Only the start of the message is checked.
    EXPECT_TRUE(log.errors()[0].StartsWith("The desktop icon \"Kept\" could not be created.")) << s(log.errors()[0]);

    bool made = true;
    wxTEST_DIALOG(made = RunCreateDesktopIcon(CurrentFolderContext()), DriveFolderDialog(Answer("Test")));
    // On the same broken desktop, the icon command reports failure and logs a second error.
    EXPECT_FALSE(made);
    EXPECT_EQ(log.errors().size(), 2u);
}

// The very first start: nothing but app.dat and an empty base directory until the user
// names the first folder.
class FirstStartTest : public DesktopFixture
{
protected:
    TempDir tmp;
    AppCore* core = nullptr;

    void SetUp() override
    {
        DesktopFixture::SetUp();
        // bin, data and Documents all lie under a fresh temporary directory, so the start really
        // is empty.
        AppCore::Environment env{tmp.file("bin"), tmp.file("data"), tmp.file("Documents")};
        // Documents is created before InitPaths runs.
        ASSERT_TRUE(wxFileName::Mkdir(env.documentsDirectory, 0777, wxPATH_MKDIR_FULL));
        auto owned = std::make_unique<AppCore>(env);
        // The raw pointer stays valid while the app owns the core, that is, until TearDown hands
        // it nullptr.
        core = owned.get();
        wxString error;
        ASSERT_TRUE(core->InitPaths(&error)) << s(error);
        wxGetApp().SetCore(std::move(owned));
    }
    void TearDown() override
    {
        // The core is released before the desktop setting is cleared, reversing the order of
        // SetUp.
        wxGetApp().SetCore(nullptr);
        DesktopFixture::TearDown();
    }
};

TEST_F(FirstStartTest, CancelLeavesOnlyTheEmptyStart)
{
    int id = -1;
    wxTEST_DIALOG(id = RunFirstStartFolder(wxGetApp().Core()), DriveFolderDialog(CloseBox()));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(AccountDAOBase::findAll(TestAppDb()).empty());
    // After a cancel, the data directory holds only app.dat. The base directory and the desktop
    // stay empty.
    EXPECT_EQ(FilesIn(tmp.file("data")), std::vector<wxString>{"app.dat"});
    EXPECT_TRUE(FilesIn(core->GetBaseDirectory()).empty());
    EXPECT_TRUE(FilesIn(desktop.path()).empty());
}

TEST_F(FirstStartTest, TheFirstFolderGetsItsDirectoryDatabaseAndLauncher)
{
    int id = 0;
    wxTEST_DIALOG(id = RunFirstStartFolder(wxGetApp().Core()),
                  DriveFolderDialog([this](FolderDialog& d) {
                      EXPECT_EQ(d.GetNameCtrl()->GetValue(), "");
                      // It says where the folder will live, and OK waits for a name.
                      const wxWindow* explanation = d.FindWindow("explanation");
                      ASSERT_NE(explanation, nullptr);
                      // The explanation text must contain the base directory path.
                      EXPECT_NE(explanation->GetLabel().Find(core->GetBaseDirectory()), wxNOT_FOUND)
                          << explanation->GetLabel();
                      // OK stays disabled for an empty field and for one holding only blanks.
                      EXPECT_FALSE(d.GetOkButton()->IsEnabled());
                      d.GetNameCtrl()->SetValue("   ");
                      EXPECT_FALSE(d.GetOkButton()->IsEnabled()) << "blanks are no name";
                      Answer("Projects", 1)(d);
                  }));
    ASSERT_NE(id, 0);
    const AccountDO record = AccountDAOBase::findByPrimaryKey(id, TestAppDb());
    EXPECT_EQ(record.getName(), "Projects");
    // A folder made at first start is 800 x 570. One made through RunCreateNewFolder is 0 x 0.
    EXPECT_EQ(record.getWidth(), 800);
    EXPECT_EQ(record.getHeight(), 570);

    wxGetApp().SelectFolder(id); // what the start-up does next
    EXPECT_TRUE(wxFileName::DirExists(core->GetBaseDirectory() + "Projects"));
    EXPECT_TRUE(wxFileName::FileExists(tmp.file("data/Projects.db")));
    // Icon index 1 is expected as A12.png under the data directory.
    EXPECT_TRUE(Has(launcher("Projects"), "Icon=" + tmp.file("data/icons/A12.png")));
}
