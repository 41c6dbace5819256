// Folders whose files cannot be seen keep their descriptions and tags: a folder directory
// that is away (removed, renamed, a link to an unmounted drive, no permission), a lost
// app.dat, and a folder made again over its old database.
#include "app/AppCore.h"
#include "filelist/FolderModel.h"
#include "storage/AccountDAOBase.h"
#include "storage/AccountDO.h"
#include "storage/Connection.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/PrefDAO.h"
#include "storage/TagDocDAO.h"
#include "platform/FileAttributes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string s(const wxString& w) { return w.utf8_string(); }

// A document with a description, a tags text and one tag link, in the current folder.
int AddDescribedDocument(const wxString& name, const wxString& tag)
{
    DocumentDO doc(0, name, "about " + name, tag);
    DocumentDAOBase::insert(doc, TestFolderDb());
    TagDocDAO::insert(TagDocDO(AddTag(tag + wxString::Format("%d", doc.getId())), doc.getId()), TestFolderDb());
    return doc.getId();
}

bool PathExists(const wxString& path)
{
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0;
}

class FolderRecoveryTest : public ::testing::Test
{
protected:
    TempDir tmp;
    AppCore::Environment env{tmp.file("bin"), tmp.file("data"), tmp.file("Documents")};

    void SetUp() override { ASSERT_TRUE(wxFileName::Mkdir(env.documentsDirectory, 0777, wxPATH_MKDIR_FULL)); }

    // A start as the program makes it: paths, registered folders; none selected yet.
    std::unique_ptr<AppCore> start()
    {
        auto core = std::make_unique<AppCore>(env);
        wxString error;
        EXPECT_TRUE(core->InitPaths(&error)) << error;
        core->RegisterFolders();
        return core;
    }

    // Makes the folder current, and the test's folder (TestFolder) with it.
    static void selectFolder(AppCore& core, int folderId)
    {
        core.SelectFolder(folderId);
        UseTestFolder(core.GetCurrentFolderPath(), core.GetCurrentDatabasePath());
    }

    int folderId(const wxString& name) { return AccountDAOBase::findByName(name, TestAppDb()).getId(); }

    // Loads the current folder as the list does; the names listed.
    std::vector<wxString> listed(AppCore& core, bool* loaded = nullptr, wxString* error = nullptr)
    {
        FolderModel model;
        model.setFolderPath(core.GetCurrentFolderPath(), core.GetCurrentDatabasePath());
        const bool ok = model.load(0);
        if (loaded)
            *loaded = ok;
        if (error)
            *error = model.lastError();
        if (!ok) {
            EXPECT_TRUE(model.folderUnavailable());
        }
        std::vector<wxString> names;
        for (const ListData& row : model.rows())
            names.push_back(row.name());
        return names;
    }

    // The description, tags text and number of tag links of a document, or "gone".
    std::string kept(const wxString& name)
    {
        try {
            const DocumentDO doc = DocumentDAOBase::findByName(name, TestFolderDb());
            return s(doc.getDescription() + "|" + doc.getTags()) + "|" +
                   std::to_string(TagDocDAO::findByType(doc.getId(), TestFolderDb()).size());
        } catch (const DBNotFound&) {
            return "gone";
        }
    }
};

} // namespace

TEST_F(FolderRecoveryTest, AFolderDirectoryThatIsAwayIsNeitherRecreatedNorEmptiedAndComesBackWhole)
{
    struct Case
    {
        const char* what;
        bool needsPermissions; // root reads every directory
        std::function<void(const wxString& dir, const wxString& aside)> takeAway;
        std::function<void(const wxString& dir, const wxString& aside)> bringBack;
    };
    const Case cases[] = {
        {"renamed away", false,
         [](const wxString& d, const wxString& a) { ASSERT_EQ(0, std::rename(d.fn_str(), a.fn_str())); },
         [](const wxString& d, const wxString& a) { ASSERT_EQ(0, std::rename(a.fn_str(), d.fn_str())); }},
        {"a file in its place", false,
         [](const wxString& d, const wxString& a) {
             ASSERT_EQ(0, std::rename(d.fn_str(), a.fn_str()));
             ASSERT_TRUE(WriteTextFile(d, "not a directory"));
         },
         [](const wxString& d, const wxString& a) {
             ASSERT_EQ(0, ::unlink(d.fn_str()));
             ASSERT_EQ(0, std::rename(a.fn_str(), d.fn_str()));
         }},
        {"a link to an unmounted drive", false,
         [](const wxString& d, const wxString& a) {
             ASSERT_EQ(0, std::rename(d.fn_str(), a.fn_str()));
             ASSERT_EQ(0, ::symlink((a + "-mount/Projects").fn_str(), d.fn_str()));
         },
         [](const wxString&, const wxString& a) {
             ASSERT_EQ(0, ::mkdir((a + "-mount").fn_str(), 0755));
             ASSERT_EQ(0, std::rename(a.fn_str(), (a + "-mount/Projects").fn_str()));
         }},
        {"not readable", true, [](const wxString& d, const wxString&) { ::chmod(d.fn_str(), 0); },
         [](const wxString& d, const wxString&) { ::chmod(d.fn_str(), 0755); }},
        {"readable but not searchable", true, [](const wxString& d, const wxString&) { ::chmod(d.fn_str(), 0444); },
         [](const wxString& d, const wxString&) { ::chmod(d.fn_str(), 0755); }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsPermissions && ::geteuid() == 0) {
            std::printf("  (skipped \"%s\": running as root, every directory is readable)\n", c.what);
            continue;
        }
        TempDir caseDir;
        env = {caseDir.file("bin"), caseDir.file("data"), caseDir.file("Documents")};
        ASSERT_TRUE(wxFileName::Mkdir(env.documentsDirectory, 0777, wxPATH_MKDIR_FULL));
        wxString dir;
        {
            auto core = start();
            selectFolder(*core, core->AddFolder("Projects"));
            core->AddFolder("Other");
            dir = core->GetCurrentFolderPath();
            dir.RemoveLast();
            ASSERT_TRUE(WriteTextFile(dir + "/plan.txt", "plan"));
            AddDescribedDocument("plan.txt", "work");
            ASSERT_EQ(listed(*core), std::vector<wxString>{"plan.txt"});
        }
        const wxString aside = caseDir.file("aside");
        c.takeAway(dir, aside);

        // The next start, and a switch to the folder, leave it as it is.
        {
            auto core = start();
            selectFolder(*core, folderId("Projects"));
            struct stat st;
            EXPECT_FALSE(::stat(dir.fn_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(dir.fn_str(), R_OK | X_OK) == 0)
                << "the folder directory was made again";
            const wxString problem = core->CurrentFolderProblem();
            EXPECT_NE(problem.find(dir), wxString::npos) << s(problem);
            bool loaded = true;
            wxString error;
            EXPECT_TRUE(listed(*core, &loaded, &error).empty());
            EXPECT_FALSE(loaded);
            EXPECT_EQ(error, problem);
            EXPECT_EQ(kept("plan.txt"), "about plan.txt|work|1");

            // Another folder is usable meanwhile.
            selectFolder(*core, folderId("Other"));
            EXPECT_TRUE(core->CurrentFolderProblem().empty());
            bool otherLoaded = false;
            listed(*core, &otherLoaded);
            EXPECT_TRUE(otherLoaded);
        }

        c.bringBack(dir, aside);
        auto core = start();
        selectFolder(*core, folderId("Projects"));
        EXPECT_TRUE(core->CurrentFolderProblem().empty());
        EXPECT_EQ(listed(*core), std::vector<wxString>{"plan.txt"});
        EXPECT_EQ(kept("plan.txt"), "about plan.txt|work|1");
    }
}

TEST_F(FolderRecoveryTest, ALostOrEmptiedAppDatFindsTheBaseDirectoryAndItsFoldersAgain)
{
    // Someone else's directory took the first name, so the program's base became kestrelmoor1.
    ASSERT_TRUE(wxFileName::Mkdir(env.documentsDirectory + "/kestrelmoor", 0777, wxPATH_MKDIR_FULL));
    wxString base;
    {
        auto core = start();
        base = core->GetBaseDirectory();
        ASSERT_EQ(base, env.documentsDirectory + "/kestrelmoor1/");
        // Later it gets directories of its own; they are not ours.
        ASSERT_TRUE(wxFileName::Mkdir(env.documentsDirectory + "/kestrelmoor/Photos", 0777, wxPATH_MKDIR_FULL));
        core->AddFolder("Work");
        selectFolder(*core, core->AddFolder("Projects"));
        ASSERT_TRUE(WriteTextFile(core->GetCurrentFolderPath() + "plan.txt", "plan"));
        AddDescribedDocument("plan.txt", "work");
        selectFolder(*core, folderId("Work"));
        ASSERT_TRUE(WriteTextFile(core->GetCurrentFolderPath() + "memo.txt", "memo"));
        AddDescribedDocument("memo.txt", "desk");
    }

    const wxString appDat = env.dataDirectory + "/app.dat";
    for (const char* how : {"missing", "empty"}) {
        SCOPED_TRACE(how);
        ASSERT_EQ(0, ::unlink(appDat.fn_str()));
        if (std::string(how) == "empty") {
            ASSERT_TRUE(WriteTextFile(appDat, ""));
        }

        auto core = start();
        EXPECT_EQ(core->GetBaseDirectory(), base);
        EXPECT_FALSE(PathExists(env.documentsDirectory + "/kestrelmoor2")) << "a new base directory was made";
        {
            Connection conn(appDat);
            EXPECT_EQ(PrefDAO::findByPrimaryKey("baseDirectory", conn.db()).getValue(), base);
        }
        const std::vector<AccountDO> folders = AccountDAOBase::findAll(TestAppDb());
        ASSERT_EQ(folders.size(), 2u);
        EXPECT_EQ(folders[0].getName(), "Projects");
        EXPECT_EQ(core->ChooseFolderId(nullptr), folders[0].getId()) << "no first-start dialog";

        selectFolder(*core, folderId("Projects"));
        EXPECT_EQ(listed(*core), std::vector<wxString>{"plan.txt"});
        EXPECT_EQ(kept("plan.txt"), "about plan.txt|work|1");
        selectFolder(*core, folderId("Work"));
        EXPECT_EQ(listed(*core), std::vector<wxString>{"memo.txt"});
        EXPECT_EQ(kept("memo.txt"), "about memo.txt|desk|1");
    }
}

TEST_F(FolderRecoveryTest, AFolderMadeAgainOverItsOldDatabaseKeepsTheRowsUntilTheirFilesReturn)
{
    // The database of a folder "Projects" whose record and directory are gone (app.dat lost
    // and the documents directory moved, say), with three described files.
    wxString oldDir;
    {
        auto core = start();
        selectFolder(*core, core->AddFolder("Projects"));
        oldDir = core->GetCurrentFolderPath();
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            ASSERT_TRUE(WriteTextFile(oldDir + name, name));
            AddDescribedDocument(name, "t");
        }
        ASSERT_EQ(listed(*core).size(), 3u);
    }
    ASSERT_EQ(0, ::unlink((env.dataDirectory + "/app.dat").fn_str()));
    const TempDir backup;
    ASSERT_EQ(0, std::rename(oldDir.BeforeLast('/').fn_str(), backup.file("Projects").fn_str()));
    env.documentsDirectory = tmp.file("Moved documents");
    ASSERT_TRUE(wxFileName::Mkdir(env.documentsDirectory, 0777));

    auto core = start();
    ASSERT_TRUE(AccountDAOBase::findAll(TestAppDb()).empty());
    // The user makes the folder again under its old name.
    selectFolder(*core, core->AddFolder("Projects"));
    EXPECT_TRUE(core->CurrentFolderProblem().empty()) << "the new folder's directory is made";
    EXPECT_TRUE(listed(*core).empty());
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(kept(name), "about " + std::string(name) + "|t|1") << name;

    // Files come back one by one; the others keep waiting.
    const wxString folder = core->GetCurrentFolderPath();
    ASSERT_EQ(0, std::rename(backup.file("Projects/a.txt").fn_str(), (folder + "a.txt").fn_str()));
    ASSERT_TRUE(WriteTextFile(folder + "new.txt", "made after"));
    EXPECT_EQ(listed(*core), (std::vector<wxString>{"a.txt", "new.txt"}));
    EXPECT_EQ(kept("a.txt"), "about a.txt|t|1");
    EXPECT_EQ(kept("b.txt"), "about b.txt|t|1");
    // A file that is new since the folder was made follows the usual rule.
    ASSERT_EQ(0, ::unlink((folder + "new.txt").fn_str()));
    listed(*core);
    EXPECT_EQ(kept("new.txt"), "gone");

    for (const char* name : {"b.txt", "c.txt"})
        ASSERT_EQ(0, std::rename(backup.file(wxString("Projects/") + name).fn_str(), (folder + name).fn_str()));
    EXPECT_EQ(listed(*core), (std::vector<wxString>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(kept("c.txt"), "about c.txt|t|1");

    // Every row has found its file: a file deleted from now on loses its row as usual.
    ASSERT_EQ(0, ::unlink((folder + "b.txt").fn_str()));
    EXPECT_EQ(listed(*core), (std::vector<wxString>{"a.txt", "c.txt"}));
    EXPECT_EQ(kept("b.txt"), "gone");
}

// Only the documents came back (with their attributes) and the data directory is new: the
// first start takes the base directory they hold instead of making another, registers its
// folders, and the files get their tags and descriptions back from their attributes.
TEST_F(FolderRecoveryTest, AFirstStartAdoptsRestoredDocumentsAndTheirTags)
{
    const wxString docs = env.documentsDirectory;
    // Not a base directory of ours: it holds no directory.
    ASSERT_TRUE(wxFileName::Mkdir(docs + "/kestrelmoor", 0777));
    ASSERT_TRUE(WriteTextFile(docs + "/kestrelmoor/notes.txt", "someone's notes"));
    for (const char* dir : {"/kestrelmoor1/Photos", "/kestrelmoor1/Work", "/kestrelmoor1/.cache", "/kestrelmoor2/Other"})
        ASSERT_TRUE(wxFileName::Mkdir(docs + dir, 0777, wxPATH_MKDIR_FULL));
    const wxString beach = docs + "/kestrelmoor1/Photos/beach.jpg";
    ASSERT_TRUE(WriteTextFile(beach, "jpeg"));
    ASSERT_TRUE(WriteTextFile(docs + "/kestrelmoor1/Work/plan.txt", "plan"));
    if (FileAttributes::write(beach, FileAttributes::kTags, "sea,holiday") != FileAttributes::Outcome::Done) {
        GTEST_SKIP() << "no user attributes here";
    }
    ASSERT_EQ(FileAttributes::write(beach, FileAttributes::kComment, "At the beach"), FileAttributes::Outcome::Done);

    auto core = start();
    EXPECT_EQ(core->GetBaseDirectory(), docs + "/kestrelmoor1/");
    EXPECT_FALSE(PathExists(docs + "/kestrelmoor3")) << "a new base directory was made";
    {
        Connection conn(env.dataDirectory + "/app.dat");
        EXPECT_EQ(PrefDAO::findByPrimaryKey("baseDirectory", conn.db()).getValue(), docs + "/kestrelmoor1/");
    }
    const std::vector<AccountDO> folders = AccountDAOBase::findAll(TestAppDb());
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].getName(), "Photos");
    EXPECT_EQ(folders[1].getName(), "Work");
    EXPECT_EQ(core->ChooseFolderId(nullptr), folders[0].getId()) << "no first-start dialog";
    EXPECT_TRUE(core->BaseDirectoryNotice().empty());

    selectFolder(*core, folderId("Photos"));
    EXPECT_EQ(listed(*core), std::vector<wxString>{"beach.jpg"});
    EXPECT_EQ(kept("beach.jpg"), "At the beach|holiday,sea|2");
    selectFolder(*core, folderId("Work"));
    EXPECT_EQ(listed(*core), std::vector<wxString>{"plan.txt"});
    EXPECT_EQ(kept("plan.txt"), "||0");
}

// app.dat holds the base directory as an absolute path. A whole home restored under another
// path (another user, another home directory) must not go on working on the old one, whether
// that is still there or not.
TEST_F(FolderRecoveryTest, AHomeRestoredUnderAnotherPathTakesItsFoldersFromTheNewPlace)
{
    struct Case
    {
        const char* what;
        bool oldHomeKept;
        bool newPlaceHoldsFolders;
    };
    const Case cases[] = {
        {"old home gone", false, true},
        {"old home still there", true, true},
        {"a directory of that name with none of our folders", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        env = {caseDir.file("bin"), caseDir.file("data"), caseDir.file("ann/Documents")};
        ASSERT_TRUE(wxFileName::Mkdir(env.documentsDirectory, 0777, wxPATH_MKDIR_FULL));
        const wxString oldBase = env.documentsDirectory + "/kestrelmoor/";
        {
            auto core = start();
            ASSERT_EQ(core->GetBaseDirectory(), oldBase);
            core->AddFolder("Work");
            selectFolder(*core, core->AddFolder("Projects"));
            ASSERT_TRUE(WriteTextFile(core->GetCurrentFolderPath() + "plan.txt", "plan"));
            AddDescribedDocument("plan.txt", "work");
        }

        // Restored as another user.
        const wxString newDocs = caseDir.file("bob/Documents");
        ASSERT_TRUE(wxFileName::Mkdir(caseDir.file("bob"), 0777));
        std::error_code ec;
        if (c.newPlaceHoldsFolders)
            std::filesystem::copy(env.documentsDirectory.utf8_string(), newDocs.utf8_string(),
                                  std::filesystem::copy_options::recursive, ec);
        else
            ASSERT_TRUE(wxFileName::Mkdir(newDocs + "/kestrelmoor/Unrelated", 0777, wxPATH_MKDIR_FULL));
        ASSERT_FALSE(ec) << ec.message();
        if (!c.oldHomeKept)
            std::filesystem::remove_all(caseDir.file("ann").utf8_string());
        env.documentsDirectory = newDocs;

        const wxString expected = c.newPlaceHoldsFolders ? newDocs + "/kestrelmoor/" : oldBase;
        {
            auto core = start();
            EXPECT_EQ(core->GetBaseDirectory(), expected);
            {
                Connection conn(env.dataDirectory + "/app.dat");
                EXPECT_EQ(PrefDAO::findByPrimaryKey("baseDirectory", conn.db()).getValue(), expected);
            }
            const wxString notice = core->BaseDirectoryNotice();
            if (c.newPlaceHoldsFolders) {
                EXPECT_NE(notice.find(oldBase.BeforeLast('/')), wxString::npos) << s(notice);
                EXPECT_NE(notice.find(expected.BeforeLast('/')), wxString::npos) << s(notice);
            } else {
                EXPECT_TRUE(notice.empty()) << s(notice);
            }
            EXPECT_EQ(AccountDAOBase::findAll(TestAppDb()).size(), 2u);
            selectFolder(*core, folderId("Projects"));
            EXPECT_EQ(core->GetCurrentFolderPath(), expected + "Projects/");
            if (c.newPlaceHoldsFolders || c.oldHomeKept) {
                EXPECT_EQ(listed(*core), std::vector<wxString>{"plan.txt"});
            }
            EXPECT_EQ(kept("plan.txt"), "about plan.txt|work|1");
        }
        // Told once: the next start finds everything in its place.
        auto core = start();
        EXPECT_EQ(core->GetBaseDirectory(), expected);
        EXPECT_TRUE(core->BaseDirectoryNotice().empty());
    }
}
