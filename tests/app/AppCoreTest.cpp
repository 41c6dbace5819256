/*
 * Tests AppCore's parsing of leading numbers, exclusion lists and the data directory from the
 * environment, and window geometry from saved folder values. A fixture gives each test its own
 * temporary bin, data and Documents directories, for first-start base directory numbering, app.dat
 * checks, folder registration, choice and selection, preview exclusions, the web server pref and
 * the version text.
 */
#include "app/AppCore.h"
#include "storage/AccountDAOBase.h"
#include "storage/AccountDO.h"
#include "storage/Connection.h"
#include "storage/DBNotFound.h"
#include "storage/PrefDAO.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <climits>

namespace {

// Each test gets a fresh TempDir; SetUp makes only the Documents directory, so the data directory
// is left to InitPaths or to the test itself.
class AppCoreTest : public ::testing::Test
{
protected:
    TempDir tmp;
    AppCore::Environment env{tmp.file("bin"), tmp.file("data"), tmp.file("Documents")};

    void SetUp() override { wxFileName::Mkdir(env.documentsDirectory, 0777, wxPATH_MKDIR_FULL); }

    // A failing InitPaths fails the test with its error text, but the core is still returned.
    AppCore started()
    {
        AppCore core(env);
        wxString error;
        EXPECT_TRUE(core.InitPaths(&error)) << error;
        return core;
    }

    // Opens its own connection to app.dat on each call, so it reads what was stored, not what the
    // core holds.
    wxString pref(const wxString& key)
    {
        Connection conn(env.dataDirectory + "/app.dat");
        return PrefDAO::findByPrimaryKey(key, conn.db()).getValue();
    }
};

} // namespace

TEST(AppCoreParsing, LeadingIntFollowsStrtol)
{
    // Parsing stops at the first character that is not part of the number: "12abc" gives 12, "abc"
    // and "" give 0, and values beyond int are expected at INT_MAX and INT_MIN.
    struct Case { const char* text; int value; } cases[] = {
        {"12abc", 12}, {"  7", 7}, {"-3", -3}, {"+4x", 4}, {"abc", 0}, {"", 0},
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppCore::ParseLeadingInt(c.text), c.value) << c.text;
}

TEST(AppCoreParsing, ExclusionsIgnoreBlanksAroundCommas)
{
    // Pieces are trimmed of spaces and tabs and keep their case, so "PDF,pdf" gives two entries.
    struct Case { const char* text; std::set<wxString> pieces; } cases[] = {
        {"exe", {"exe"}},
        {"exe, html", {"exe", "html"}},
        {" txt ,\tpdf ", {"txt", "pdf"}},
        {"a,,b,", {"a", "b"}},            // an empty piece excludes nothing
        {" , ", {}},
        {"", {}},
        {"PDF,pdf", {"PDF", "pdf"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppCore::ParseExclusions(c.text), c.pieces) << c.text;
}

TEST(AppCoreParsing, DataDirectoryFromEnvironment)
{
    // Both variables are saved here and restored at the end, whether or not they were set before.
    wxString oldData, oldXdg;
    const bool hadData = wxGetEnv("KESTRELMOOR_DATA_DIR", &oldData);
    const bool hadXdg = wxGetEnv("XDG_DATA_HOME", &oldXdg);

    // KESTRELMOOR_DATA_DIR wins over XDG_DATA_HOME and loses its trailing slash; without it,
    // XDG_DATA_HOME plus "/kestrelmoor" is used; a relative XDG_DATA_HOME falls back to the home
    // directory.
    wxSetEnv("KESTRELMOOR_DATA_DIR", "/srv/km/");
    wxSetEnv("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(AppCore::DefaultDataDirectory(), "/srv/km");
    wxUnsetEnv("KESTRELMOOR_DATA_DIR");
    EXPECT_EQ(AppCore::DefaultDataDirectory(), "/xdg/kestrelmoor");
    wxSetEnv("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(AppCore::DefaultDataDirectory(), wxGetHomeDir() + "/.local/share/kestrelmoor");

    hadData ? wxSetEnv("KESTRELMOOR_DATA_DIR", oldData) : wxUnsetEnv("KESTRELMOOR_DATA_DIR");
    hadXdg ? wxSetEnv("XDG_DATA_HOME", oldXdg) : wxUnsetEnv("XDG_DATA_HOME");
}

TEST(AppCoreGeometry, SavedValuesOrDefaults)
{
    const ScreenArea screen{0, 0, 1280, 1000};
    // A width or height of 0 takes the default 800 x 570. Trace {1000,800,640,480}: the right edge
    // at 1640 passes 1280, so x = 1280 - 640 = 640; the bottom at 1280 passes 1000, so y = 1000 -
    // 480 = 520.
    struct Case { int x, y, w, h; int ex, ey, ew, eh; bool defaultPos; } cases[] = {
        {0, 0, 0, 0, 0, 0, 800, 570, false},
        {100, 50, 640, 480, 100, 50, 640, 480, false},
        {0, 300, 700, 0, 0, 0, 700, 570, false},      // pos_x 0 means no saved position
        {-500, 50, 900, 600, -500, 50, 900, 600, true}, // off the display: default position
        {1280, 10, 0, 0, 1280, 10, 800, 570, true},     // the right edge is outside
        {10, 1000, 0, 0, 10, 1000, 800, 570, true},     // so is the bottom edge
        // Saved at scale 1 on a 2560 x 2000 screen, restored here: never larger than the
        // display, and pulled back so the far edges stay on it.
        {100, 50, 2560, 2000, 0, 0, 1280, 1000, false},
        {1000, 800, 640, 480, 640, 520, 640, 480, false},
        {-500, 50, 3000, 600, 0, 0, 1280, 600, true},
    };
    for (const Case& c : cases) {
        AccountDO folder;
        folder.setPosX(c.x);
        folder.setPosY(c.y);
        folder.setWidth(c.w);
        folder.setHeight(c.h);
        const WindowGeometry g = ComputeWindowGeometry(folder, screen);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(g.defaultPosition, c.defaultPos);
        EXPECT_EQ(g.width, c.ew);
        EXPECT_EQ(g.height, c.eh);
        // Under a default position, x and y are not checked.
        if (!c.defaultPos) {
            EXPECT_EQ(g.x, c.ex);
            EXPECT_EQ(g.y, c.ey);
        }
    }
}

// With kestrelmoor and kestrelmoor1 taken, the first start takes kestrelmoor2 (with a trailing
// slash) and stores it in the pref; the second start reuses it and makes no kestrelmoor3.
TEST_F(AppCoreTest, FirstStartNumbersTheBaseDirectoryAndLaterStartsReuseIt)
{
    ASSERT_TRUE(wxFileName::Mkdir(env.documentsDirectory + "/kestrelmoor"));
    ASSERT_TRUE(wxFileName::Mkdir(env.documentsDirectory + "/kestrelmoor1"));
    {
        AppCore core = started();
        EXPECT_EQ(core.GetBaseDirectory(), env.documentsDirectory + "/kestrelmoor2/");
        EXPECT_TRUE(wxFileName::DirExists(env.documentsDirectory + "/kestrelmoor2"));
        EXPECT_EQ(pref("baseDirectory"), env.documentsDirectory + "/kestrelmoor2/");
        EXPECT_TRUE(AccountDAOBase::findAll(TestAppDb()).empty());
    }
    AppCore again = started();
    EXPECT_EQ(again.GetBaseDirectory(), env.documentsDirectory + "/kestrelmoor2/");
    EXPECT_FALSE(wxFileName::DirExists(env.documentsDirectory + "/kestrelmoor3"));
}

TEST_F(AppCoreTest, AFileInTheWayOfTheBaseDirectoryIsSkipped)
{
    // A plain file with that name counts as taken just as a directory does.
    ASSERT_TRUE(WriteTextFile(env.documentsDirectory + "/kestrelmoor", "not a directory"));
    EXPECT_EQ(AppCore::NextFreeBaseDirectory(env.documentsDirectory), env.documentsDirectory + "/kestrelmoor1");
}

// With the pref gone, the next start looks for a free name again; kestrelmoor from the first start
// is taken, so kestrelmoor1 is chosen and stored.
TEST_F(AppCoreTest, MissingBaseDirectoryPrefIsRecreated)
{
    {
        AppCore core = started();
        Connection conn(core.GetAppDatabasePath());
        conn.db().ExecuteUpdate("DELETE FROM pref WHERE key='baseDirectory'");
    }
    AppCore core = started();
    EXPECT_EQ(core.GetBaseDirectory(), env.documentsDirectory + "/kestrelmoor1/");
    EXPECT_EQ(pref("baseDirectory"), core.GetBaseDirectory());
}

// The file is not a database: InitPaths fails with its path in the error and leaves its contents
// unchanged.
TEST_F(AppCoreTest, ForeignAppDatIsReportedAndLeftUntouched)
{
    ASSERT_TRUE(wxFileName::Mkdir(env.dataDirectory, 0700, wxPATH_MKDIR_FULL));
    const std::string content = "these are someone's notes, not a database\n";
    ASSERT_TRUE(WriteTextFile(env.dataDirectory + "/app.dat", content));
    AppCore core(env);
    wxString error;
    EXPECT_FALSE(core.InitPaths(&error));
    EXPECT_NE(error.find(env.dataDirectory + "/app.dat"), wxString::npos) << error;
    EXPECT_EQ(ReadTextFile(env.dataDirectory + "/app.dat"), content);
}

TEST_F(AppCoreTest, DataDirectoryThatCannotBeCreatedIsReported)
{
    // The data directory would lie under a plain file, so it cannot be made.
    ASSERT_TRUE(WriteTextFile(tmp.file("blocker"), "x"));
    env.dataDirectory = tmp.file("blocker") + "/data";
    AppCore core(env);
    wxString error;
    EXPECT_FALSE(core.InitPaths(&error));
    EXPECT_NE(error.find(env.dataDirectory), wxString::npos) << error;
}

// .hidden is skipped, so three folders are expected, and the second RegisterFolders adds none.
// Registered folders keep width 0, unlike AddFolder's 800. "%dabc" picks gamma by its leading
// number; the unknown id 9999 falls back to the first folder by lower-case name.
TEST_F(AppCoreTest, RegistersHandMadeDirectoriesOnceAndChoosesByLowerName)
{
    AppCore core = started();
    for (const char* name : {"beta", "Alpha", "gamma", ".hidden"})
        ASSERT_TRUE(wxFileName::Mkdir(core.GetBaseDirectory() + name));
    core.RegisterFolders();
    core.RegisterFolders();

    const std::vector<AccountDO> folders = AccountDAOBase::findAll(TestAppDb());
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0].getName(), "Alpha");
    EXPECT_EQ(folders[0].getWidth(), 0);
    EXPECT_EQ(core.ChooseFolderId(nullptr), folders[0].getId());

    const int gammaId = AccountDAOBase::findByName("gamma", TestAppDb()).getId();
    const wxString withLetters = wxString::Format("%dabc", gammaId);
    EXPECT_EQ(core.ChooseFolderId(&withLetters), gammaId);
    const wxString unknown = "9999";
    EXPECT_EQ(core.ChooseFolderId(&unknown), folders[0].getId());
}

// With no folder registered, 0 comes back even for a given id.
TEST_F(AppCoreTest, NoFolderMeansFirstStartDialog)
{
    AppCore core = started();
    EXPECT_EQ(core.ChooseFolderId(nullptr), 0);
    const wxString id = "1";
    EXPECT_EQ(core.ChooseFolderId(&id), 0);
}

// AddFolder stores the default 800 x 570; selecting makes the folder directory and its database
// under the data directory; an unknown id throws DBNotFound.
TEST_F(AppCoreTest, AddFolderMakesTheDirectoryAndSelectFolderSetsPathsAndDatabase)
{
    AppCore core = started();
    const int id = core.AddFolder("Projects");
    EXPECT_EQ(AccountDAOBase::findByPrimaryKey(id, TestAppDb()).getWidth(), 800);
    EXPECT_EQ(AccountDAOBase::findByPrimaryKey(id, TestAppDb()).getHeight(), 570);
    core.SelectFolder(id);
    EXPECT_EQ(core.GetCurrentFolderId(), id);
    EXPECT_EQ(core.GetCurrentFolderName(), "Projects");
    EXPECT_EQ(core.GetCurrentFolderPath(), core.GetBaseDirectory() + "Projects/");
    EXPECT_TRUE(wxFileName::DirExists(core.GetCurrentFolderPath()));
    EXPECT_EQ(core.GetCurrentDatabasePath(), env.dataDirectory + "/Projects.db");
    EXPECT_TRUE(wxFileName::FileExists(core.GetCurrentDatabasePath()));
    EXPECT_THROW(core.SelectFolder(id + 100), DBNotFound);
}

// The first start writes "exe" to the pref, yet that run's list stays empty; the next start loads
// it. Setting new text replaces the list, so exe is no longer excluded.
TEST_F(AppCoreTest, ExclusionsStartEmptyThenHoldExe)
{
    {
        AppCore core = started();
        core.LoadPreviewExclusions();
        EXPECT_TRUE(core.GetPreviewExclusions().empty());
        EXPECT_EQ(pref("exclude"), "exe");
    }
    AppCore core = started();
    core.LoadPreviewExclusions();
    EXPECT_TRUE(core.IsPreviewExcluded("exe"));
    core.SetPreviewExclusionText("txt, pdf");
    EXPECT_EQ(pref("exclude"), "txt, pdf");
    EXPECT_TRUE(core.IsPreviewExcluded("txt"));
    EXPECT_TRUE(core.IsPreviewExcluded("pdf"));
    EXPECT_FALSE(core.IsPreviewExcluded("exe"));
}

// A trailing slash stored in the pref is removed when the value is read.
TEST_F(AppCoreTest, WebServerComesFromPrefWithoutTrailingSlash)
{
    AppCore core = started();
    EXPECT_EQ(core.GetWebServer(), wxString(KM_DEFAULT_WEB_SERVER));
    {
        Connection conn(core.GetAppDatabasePath());
        PrefDAO::setValue("webServer", "http://example.org/", conn.db());
    }
    EXPECT_EQ(core.GetWebServer(), "http://example.org");
}

TEST(AppCoreParsing, VersionIsShownWithAPointBeforeTheLastTwoDigits)
{
    // Expects the version text "1.01", with a point before the last two digits.
    EXPECT_EQ(AppCore::VersionText(), "1.01");
}
