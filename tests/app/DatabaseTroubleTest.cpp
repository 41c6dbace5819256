// Folder databases that are locked, broken, read-only or gone, and a locked app.dat: the user
// is told which file and what to do, the folder shows as unavailable while the others work,
// no file of the user's is overwritten, and no wait is longer than a couple of seconds.
#include "app/AppCore.h"
#include "filelist/FileCommands.h"
#include "filelist/FileTransfer.h"
#include "filelist/FolderModel.h"
#include "tests/app/DatabaseFixtures.h"
#include "tests/filelist/TransferScript.h"
#include "storage/AccountDAOBase.h"
#include "storage/DBError.h"
#include "storage/DocumentDAOBase.h"
#include "storage/PendingWrites.h"
#include "storage/StorageContext.h"
#include "storage/TagDAO.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/wxsqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Turns a wxString into UTF-8 so gtest failure messages can print it.
std::string s(const wxString& w) { return w.utf8_string(); }

// What the user sees of the current folder: the load's verdict and the names listed.
struct Listing
{
    bool loaded = false;
    bool unavailable = false;
    // The model's lastError text, compared with the folder's problem text.
    wxString error;
    // Each entry is "name=description", so one comparison covers both.
    std::vector<wxString> names;
};

// Builds a new FolderModel on each call, so every listing is a fresh load from the current
// folder's database.
Listing List(AppCore& core)
{
    FolderModel model;
    model.setFolderPath(core.GetCurrentFolderPath(), TestFolderDb());
    Listing out;
    out.loaded = model.load(0);
    out.unavailable = model.folderUnavailable();
    out.error = model.lastError();
    for (const ListData& row : model.rows())
        out.names.push_back(row.name() + "=" + row.description());
    return out;
}

// A workspace with the folder "Spoilt" (one described file) and the folder "Other" (the
// same), "Other" current.
class DatabaseTroubleTest : public ::testing::Test
{
protected:
    TestWorkspace ws{"Other"};
    int otherId = 0;
    int spoiltId = 0;
    wxString spoiltDb;

    void SetUp() override
    {
        otherId = ws.core().GetCurrentFolderId();
        ASSERT_TRUE(WriteTextFile(ws.folderPath() + "b.txt", "b"));
        AddDocumentRow("b.txt", "about b");
        spoiltId = ws.addFolder("Spoilt");
        ws.core().SelectFolder(spoiltId);
        // Read while Spoilt is current, because the path follows the selection.
        spoiltDb = ws.core().GetCurrentDatabasePath();
        ASSERT_TRUE(WriteTextFile(ws.folderPath() + "a.txt", "a"));
        AddDocumentRow("a.txt", "about a");
        // Spoilt must load before any case spoils it, so a later failure comes from the spoiling
        // alone.
        ASSERT_TRUE(List(ws.core()).loaded);
        ws.core().SelectFolder(otherId);
    }

    // Shows that trouble in Spoilt leaves Other usable: no problem text and its one described file
    // listed.
    void expectOtherFolderWorks()
    {
        ws.core().SelectFolder(otherId);
        EXPECT_EQ(ws.core().CurrentFolderProblem(), "");
        EXPECT_EQ(List(ws.core()).names, std::vector<wxString>{"b.txt=about b"});
    }
};

} // namespace

// Four ways to spoil Spoilt; each must make only that folder unavailable, name the file and the
// trouble, stay under the 20000 ms guard, and leave the file's bytes as they were.
TEST_F(DatabaseTroubleTest, ABrokenOrLockedFolderDatabaseIsNamedLeftAloneAndOnlyThatFolderIsUnavailable)
{
    struct Case
    {
        const char* name;
        std::function<void(const wxString& db, std::unique_ptr<ExclusiveLock>& lock)> spoil;
        const char* says;
    };
    const Case cases[] = {
        {"not SQLite", [](const wxString& db, auto&) { WriteBytes(db, "these are my tax notes, not a database\n"); },
         "not a usable Kestrelmoor database"},
        {"truncated", [](const wxString& db, auto&) { WriteBytes(db, ReadBytes(db).substr(0, 3000)); },
         "not a usable Kestrelmoor database"},
        {"header only", [](const wxString& db, auto&) { WriteBytes(db, ReadBytes(db).substr(0, 100)); },
         "not a usable Kestrelmoor database"},
        {"locked", [](const wxString& db, auto& lock) { lock = std::make_unique<ExclusiveLock>(db); },
         "locked by another program"},
    };
    // Healthy bytes, taken before any case and put back at the end of each.
    const std::string good = ReadBytes(spoiltDb);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ExclusiveLock> lock;
        c.spoil(spoiltDb, lock);
        // Taken after spoiling, so the check shows the spoilt file was not rewritten or repaired.
        const std::string before = ReadBytes(spoiltDb);

        ReportRecorder reports;
        wxStopWatch watch;
        ws.core().SelectFolder(spoiltId);
        const Listing listing = List(ws.core());
        const long selectAndLoadMs = watch.Time();
        std::printf("[ figure ] %-12s open the folder and list it: %ld ms\n", c.name, selectAndLoadMs);
        EXPECT_LT(selectAndLoadMs, 20000) << "hang guard";

        const wxString problem = ws.core().CurrentFolderProblem();
        EXPECT_TRUE(problem.Contains(spoiltDb)) << s(problem);
        EXPECT_TRUE(problem.Contains(c.says)) << s(problem);
        EXPECT_FALSE(listing.loaded);
        EXPECT_TRUE(listing.unavailable);
        // The listing's error is the same text as the folder's problem, so the user sees one
        // wording.
        EXPECT_EQ(listing.error, problem);
        // The panes that read the folder get nothing, quietly: the window says it once.
        EXPECT_TRUE(TagDAO::findByAll(TestFolderDb()).empty());
        EXPECT_TRUE(DocumentDAOBase::findAll(TestFolderDb()).empty());
        DocumentDO doc(0, "x.txt", "", "");
        EXPECT_THROW(DocumentDAOBase::insert(doc, TestFolderDb()), DBError);
        EXPECT_TRUE(reports.texts().empty()) << s(reports.texts().front());

        EXPECT_EQ(ReadBytes(spoiltDb), before) << "the database was written to";
        expectOtherFolderWorks();

        // Put right (a copy put back, the lock let go), the folder is back with its rows.
        lock.reset();
        WriteBytes(spoiltDb, good);
        ws.core().SelectFolder(spoiltId);
        EXPECT_EQ(ws.core().CurrentFolderProblem(), "");
        EXPECT_EQ(List(ws.core()).names, std::vector<wxString>{"a.txt=about a"});
        ws.core().SelectFolder(otherId);
    }
}

// Unavailability lasts only until the next load: after the lock goes, a new listing loads without
// reselecting the folder.
TEST_F(DatabaseTroubleTest, ALockThatGoesAwayMakesTheFolderAvailableAtTheNextLoad)
{
    auto lock = std::make_unique<ExclusiveLock>(spoiltDb);
    ws.core().SelectFolder(spoiltId);
    EXPECT_TRUE(List(ws.core()).unavailable);
    lock.reset();
    const Listing listing = List(ws.core());
    EXPECT_TRUE(listing.loaded) << s(listing.error);
    EXPECT_EQ(listing.names, std::vector<wxString>{"a.txt=about a"});
}

// An import into Spoilt meets a lock that starts while the tag question is open; the file must
// stay at its source, and "try again" must reuse the tags and description already typed.
TEST_F(DatabaseTroubleTest, AnImportMetByALockLeavesTheFileWhereItWasAndTriesAgainWithTheAnswersGiven)
{
    ws.core().SelectFolder(spoiltId);
    const std::string folder = s(ws.core().GetCurrentFolderPath());
    struct Case
    {
        const char* name;
        bool tryAgain;
    };
    for (const Case c : {Case{"declined", false}, Case{"tried again once the lock went", true}}) {
        SCOPED_TRACE(c.name);
        // Named with the process id so runs at the same time do not share a source file.
        const wxString source =
            wxFileName::GetTempDir() + "/km-locked-import-" + wxString::Format("%d", getpid()) + ".txt";
        const wxString name = wxFileName(source).GetFullName();
        WriteBytes(source, "precious");
        // The lock comes while the tag dialog is open, after every check before it passed.
        std::unique_ptr<ExclusiveLock> lock;
        TransferScript questions;
        questions.tags.push_back(tagAnswer("typed tag", "typed description"));
        // Hook run just before the tag question for this file name: the lock begins after every
        // earlier check passed.
        questions.beforeTags[name] = [&] { lock = std::make_unique<ExclusiveLock>(spoiltDb); };
        questions.yesNo.push_back(c.tryAgain);
        // Runs as the yes/no question is asked: the message must name the source and say it stays,
        // the source still holds its bytes, and the lock is released so a yes can succeed.
        questions.beforeYesNo = [&](const wxString& message) {
            // Asked with the file still where it was.
            EXPECT_TRUE(message.Contains(source)) << s(message);
            EXPECT_TRUE(message.Contains("stays where it is")) << s(message);
            EXPECT_EQ(ReadBytes(source), "precious");
            lock.reset();
        };

        importPaths({source}, 0, true,
                    transferTargetFor(TestFolder()), questions);

        // Exactly one yes/no question and one tag question: the retry reuses the typed answer
        // rather than asking again.
        EXPECT_EQ(questions.asked.size(), 1u);
        EXPECT_EQ(questions.tagQuestions.size(), 1u) << "the answer given is not asked for again";
        EXPECT_TRUE(questions.errors.empty()) << questions.allErrors();
        const DocumentDO doc = FindDocumentRow(name);
        if (c.tryAgain) {
            EXPECT_FALSE(wxFileExists(source)) << "moved";
            EXPECT_EQ(ReadBytes(ws.core().GetCurrentFolderPath() + name), "precious");
            EXPECT_EQ(doc.getDescription(), "typed description");
            EXPECT_EQ(doc.getTags(), "typed tag");
        } else {
            EXPECT_EQ(ReadBytes(source), "precious") << "a move that could not be recorded keeps its source";
            EXPECT_FALSE(wxFileExists(ws.core().GetCurrentFolderPath() + name)) << folder;
            // FindDocumentRow gives id 0 when no row has that name.
            EXPECT_EQ(doc.getId(), 0);
        }
        std::remove(source.fn_str());
        // Cleanup before the next case: source removed and StorageContext's state for the database
        // cleared.
        StorageContext::forgetBusy(spoiltDb);
    }
}

// A batch of five files meets a ReadingLock at its first, middle or last group; placed says how
// many files are in the folder afterwards, and those must get their rows and typed tags once the
// queued writes are retried.
TEST_F(DatabaseTroubleTest, FilesPlacedBeforeABatchMetALockKeepTheirTagsOnceItGoes)
{
    ws.core().SelectFolder(spoiltId);
    const wxString folder = ws.core().GetCurrentFolderPath();
    enum class At { First, Middle, Last };
    struct Case
    {
        const char* name;
        At at;
        bool move;
        size_t placed; // files in the folder after the lock
    };
    const size_t kFiles = 5;
    // Worked example for the middle cases: the lock starts when progress reports 2 done, that
    // group's commit fails, and 3 files are found in the folder; for the last group the lock
    // starts at 4 done and all 5 are placed.
    for (const Case c : {Case{"first group, move", At::First, true, 1}, Case{"first group, copy", At::First, false, 1},
                         Case{"middle group, move", At::Middle, true, 3},
                         Case{"middle group, copy", At::Middle, false, 3},
                         Case{"last group, move", At::Last, true, 5}, Case{"last group, copy", At::Last, false, 5}}) {
        SCOPED_TRACE(c.name);
        TempDir sources;
        std::vector<wxString> paths;
        for (size_t i = 0; i < kFiles; ++i) {
            paths.push_back(sources.file(wxString::Format("batch%zu.txt", i)));
            WriteBytes(paths.back(), "content " + std::to_string(i));
        }
        // Another program starts reading while a group is open: that group's commit fails.
        std::unique_ptr<ReadingLock> lock;
        TransferScript questions;
        // One tag answer, given once, for every file in the batch.
        questions.tags.push_back(tagAnswer("typed tag", "typed description", wxString(), true));
        if (c.at == At::First)
            questions.beforeTags["batch0.txt"] = [&] { lock = std::make_unique<ReadingLock>(spoiltDb); };
        questions.onProgress = [&](size_t done) {
            if ((c.at == At::Middle && done == 2) || (c.at == At::Last && done == kFiles - 1))
                lock = std::make_unique<ReadingLock>(spoiltDb);
        };
        // Asked to try the rest again: the lock goes meanwhile, and the user declines.
        questions.yesNo.push_back(false);
        // When asked to try the rest, the lock is released first and the answer is no, so the
        // files not yet placed stay at their sources.
        questions.beforeYesNo = [&](const wxString&) { lock.reset(); };
        ReportRecorder reports;

        bool all = true;
        {
            // Kept in its own block so the transfer is destroyed before the lock is reset and the
            // results are read.
            FileTransfer transfer(folder, TestFolderDb(), questions);
            transfer.setReportInterval(std::chrono::milliseconds(0));
            all = transfer.transferFiles(paths, 0, c.move);
        }
        lock.reset();
        EXPECT_FALSE(all);
        // One box: the batch's own, naming the file and what became of the files.
        EXPECT_TRUE(reports.texts().empty()) << s(reports.texts()[0]);
        // Exactly one message overall: a yes/no question when files remain, as 840 requires for
        // placed below 5, otherwise an error; it names the database, says it is locked and that
        // the work is saved later.
        EXPECT_EQ(questions.asked.size() + questions.errors.size(), 1u) << questions.allErrors();
        EXPECT_EQ(questions.asked.size(), c.placed < kFiles ? 1u : 0u);
        const wxString told = questions.asked.empty() ? questions.allErrors() : questions.asked[0].first;
        EXPECT_TRUE(told.Contains(spoiltDb) && told.Contains("locked")) << s(told);
        EXPECT_TRUE(told.Contains("saved as soon as the folder's database can be written again")) << s(told);

        // The queued writes for the placed files go through now that no lock remains.
        EXPECT_TRUE(PendingWrites::retry(TestFolderDb()));
        const std::vector<DocumentDO> rows = DocumentDAOBase::findAll(TestFolderDb());
        for (size_t i = 0; i < kFiles; ++i) {
            const wxString name = wxFileName(paths[i]).GetFullName();
            SCOPED_TRACE(s(name));
            // Rows are counted by name, so a lost row gives 0 and a doubled one gives 2.
            const auto count = std::count_if(rows.begin(), rows.end(),
                                             [&](const DocumentDO& d) { return d.getName() == name; });
            if (i < c.placed) {
                EXPECT_EQ(ReadBytes(folder + name), "content " + std::to_string(i));
                // A move removes the source, a copy keeps it.
                EXPECT_EQ(wxFileExists(paths[i]), !c.move);
                ASSERT_EQ(count, 1) << "one row, not lost nor doubled";
                const DocumentDO doc = FindDocumentRow(name);
                EXPECT_EQ(doc.getTags(), "typed tag");
                EXPECT_EQ(doc.getDescription(), "typed description");
            } else {
                EXPECT_EQ(ReadBytes(paths[i]), "content " + std::to_string(i)) << "stays at its source";
                EXPECT_FALSE(wxFileExists(folder + name));
                EXPECT_EQ(count, 0);
            }
        }
        // The next batch starts afresh.
        for (const wxString& p : paths) {
            const wxString name = wxFileName(p).GetFullName();
            std::remove((folder + name).fn_str());
            if (const int id = FindDocumentRow(name).getId())
                removeDocument(TestFolder(), id);
        }
        StorageContext::forgetBusy(spoiltDb);
        PendingWrites::clear();
    }
}

// Spoilt's database file is deleted while Spoilt is current; three rounds of loads, reads and a
// write must each fail quietly, with one report overall and no new empty database made in its
// place.
TEST_F(DatabaseTroubleTest, ADatabaseDeletedWhileRunningIsToldOnceAndNotMadeAgain)
{
    ws.core().SelectFolder(spoiltId);
    ReportRecorder reports;
    ASSERT_EQ(0, std::remove(spoiltDb.fn_str()));

    // Everything the panes do after it: loads, lookups, writes.
    for (int i = 0; i < 3; ++i) {
        const Listing listing = List(ws.core());
        EXPECT_TRUE(listing.unavailable);
        EXPECT_TRUE(listing.error.Contains(spoiltDb)) << s(listing.error);
        EXPECT_TRUE(listing.error.Contains("disappeared")) << s(listing.error);
        EXPECT_TRUE(TagDAO::findByAll(TestFolderDb()).empty());
        EXPECT_TRUE(DocumentDAOBase::findAll(TestFolderDb()).empty());
        DocumentDO doc(0, "x.txt", "", "");
        EXPECT_THROW(DocumentDAOBase::insert(doc, TestFolderDb()), DBError);
    }
    ASSERT_EQ(reports.texts().size(), 1u);
    EXPECT_TRUE(reports.texts()[0].Contains(spoiltDb)) << s(reports.texts()[0]);
    EXPECT_FALSE(wxFileName::FileExists(spoiltDb)) << "an empty database was made in its place";
    // The folder's own files are untouched; only the database is gone.
    EXPECT_TRUE(wxFileName::FileExists(ws.folderPath() + "a.txt"));
    expectOtherFolderWorks();
}

// A read-only folder database must be named as read-only, not listed, and left unchanged; the
// check runs in a forked child so permissions can be tested without root's rights.
TEST_F(DatabaseTroubleTest, AReadOnlyFolderDatabaseIsNamedAndNothingIsWritten)
{
    // Root writes whatever the permission bits say: the check runs as an ordinary user then.
    const wxString dataDir = ws.core().GetDataDirectory();
    // Every ancestor up to, but not including, "/tmp" or the root is made traversable, so a child
    // without root rights can reach the data directory.
    for (wxString dir = dataDir; dir.length() > 1 && dir != "/tmp"; dir = dir.BeforeLast('/'))
        ::chmod(dir.fn_str(), 0755);
    ::chmod(dataDir.fn_str(), 0555);
    ::chmod(spoiltDb.fn_str(), 0444);
    ::chmod(ws.core().GetAppDatabasePath().fn_str(), 0644);
    const std::string before = ReadBytes(spoiltDb);

    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    // The child's changes to the selection and its listing stay in the child; it sends back only
    // the problem text through the pipe.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        // Under root the child drops to the fixed group and user ids given before doing anything;
        // exit codes 2 and 3 mark a failed drop or a failed write to the pipe.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ws.core().SelectFolder(spoiltId);
        Listing listing = List(ws.core());
        // "(listed)" is added only when the listing did not mark the folder unavailable, so the
        // parent can check that without a second channel.
        const std::string problem = s(ws.core().CurrentFolderProblem()) + (listing.unavailable ? "" : "\n(listed)");
        if (::write(fds[1], problem.data(), problem.size()) < 0)
            ::_exit(3);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string problem;
    char buf[512];
    // With the parent's write end closed, read returns 0 once the child has exited, ending the
    // loop.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        problem.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(dataDir.fn_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_NE(problem.find(s(spoiltDb)), std::string::npos) << problem;
    EXPECT_NE(problem.find("read-only"), std::string::npos) << problem;
    EXPECT_EQ(problem.find("(listed)"), std::string::npos) << problem;
    EXPECT_EQ(ReadBytes(spoiltDb), before);
    expectOtherFolderWorks();
}

// A new AppCore on the same directories must fail InitPaths within the guard, with an error naming
// app.dat and the lock, and must leave app.dat's bytes unchanged.
TEST_F(DatabaseTroubleTest, ALockedAppDatEndsTheStartWithinSecondsNamingIt)
{
    const wxString appDat = ws.core().GetAppDatabasePath();
    const std::string before = ReadBytes(appDat);
    ExclusiveLock lock(appDat);

    AppCore core(AppCore::Environment{ws.core().GetProgramDirectory(), ws.core().GetDataDirectory(),
                                      ws.dir().file("Documents")});
    wxString error;
    wxStopWatch watch;
    EXPECT_FALSE(core.InitPaths(&error));
    std::printf("[ figure ] locked app.dat: start ends with a message after %ld ms\n", watch.Time());
    EXPECT_LT(watch.Time(), 20000) << "hang guard";
    EXPECT_TRUE(error.Contains(appDat)) << s(error);
    EXPECT_TRUE(error.Contains("locked by another program")) << s(error);
    // Closes the lock's connection before the bytes are compared.
    lock.release();
    EXPECT_EQ(ReadBytes(appDat), before);
}

// A description write that meets a full disk is reported once with the file and "no space left",
// kept in the queue, and saved by retry once there is room.
TEST_F(DatabaseTroubleTest, AWriteOnAFullDiskIsToldOnceNamingTheFileAndKeptUntilThereIsRoom)
{
    ws.core().SelectFolder(spoiltId);
    const int doc = FindDocumentRow("a.txt").getId();
    const wxString db = ws.core().GetCurrentDatabasePath();
    // The disk "fills" for this connection only: SQLite answers as it does on a full disk.
    bool full = true;
    // full is captured by reference, so the queued write sees the later change when retry runs it
    // again.
    auto describe = [doc, &full](const wxString& text) {
        return [doc, text, &full](wxSQLite3Database& conn) {
            if (full)
                conn.ExecuteQuery("PRAGMA max_page_count = " + wxString::Format("%d", conn.ExecuteScalar("PRAGMA page_count")));
            DocumentDO d = DocumentDAOBase::findByPrimaryKey(doc, conn);
            d.setDescription(text);
            DocumentDAOBase::update(d, conn);
            return true;
        };
    };
    ReportRecorder reports;
    // 60000 characters cannot fit in the pages already used, so the cap is hit.
    const wxString big(wxUniChar('x'), 60000); // needs new pages
    EXPECT_FALSE(PendingWrites::run(db, "description", describe(big)));
    // Both runs use the key "description": the queue holds one write, and the retry stores the
    // later text, big plus "!".
    EXPECT_FALSE(PendingWrites::run(db, "description", describe(big + "!")));
    EXPECT_EQ(PendingWrites::count(), 1u);
    ASSERT_EQ(reports.texts().size(), 1u);
    EXPECT_TRUE(reports.texts()[0].Contains(db)) << s(reports.texts()[0]);
    EXPECT_TRUE(reports.texts()[0].Contains("no space left")) << s(reports.texts()[0]);
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getDescription(), "about a");

    full = false;
    // With full false the queued write sets no cap and succeeds.
    EXPECT_TRUE(PendingWrites::retry(TestFolderDb()));
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(doc, TestFolderDb()).getDescription(), big + "!");
}

// Saving the window place at exit with app.dat locked gives up within the guard without showing a
// report that would hold up the exit; once the lock is gone the same call stores it in the current
// folder's account row.
TEST_F(DatabaseTroubleTest, TheWindowPlaceIsSavedAtExitWithoutABoxWhenAppDatIsLocked)
{
    const wxString appDat = ws.core().GetAppDatabasePath();
    WindowGeometry g;
    g.x = 11;
    g.y = 22;
    g.width = 640;
    g.height = 480;
    ReportRecorder reports;
    {
        ExclusiveLock lock(appDat);
        const std::string before = ReadBytes(appDat);
        wxStopWatch watch;
        // Returns false without writing; the bytes of app.dat stay as they were.
        EXPECT_FALSE(ws.core().SaveWindowGeometry(g));
        std::printf("[ figure ] locked app.dat at exit: the window place given up after %ld ms\n", watch.Time());
        EXPECT_LT(watch.Time(), 20000) << "hang guard";
        EXPECT_TRUE(reports.texts().empty()) << "a box would hold the exit: " << s(reports.texts()[0]);
        EXPECT_EQ(ReadBytes(appDat), before);
    }
    // Clears StorageContext's state for app.dat once the lock has gone, before the second save.
    StorageContext::forgetBusy(appDat);
    EXPECT_TRUE(ws.core().SaveWindowGeometry(g));
    // The place is stored in the current folder's account row, read back from the app database.
    const AccountDO folder = AccountDAOBase::findByPrimaryKey(ws.core().GetCurrentFolderId(), TestAppDb());
    EXPECT_EQ(folder.getPosX(), 11);
    EXPECT_EQ(folder.getWidth(), 640);
    EXPECT_EQ(folder.getHeight(), 480);
    EXPECT_TRUE(reports.texts().empty());
}
