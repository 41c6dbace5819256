#include "app/Updater.h"

#include "platform/Signature.h"
#include "storage/Bootstrap.h"
#include "storage/Connection.h"
#include "storage/PrefDAO.h"
#include "storage/StorageContext.h"
#include "tests/app/TestHttpServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>
#include <wx/zipstrm.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kVersionPath = "/update/version.txt";
const char* const kArchivePath = "/update/kestrelmoor.zip";
const std::string kRunningProgram = "#!/bin/sh\necho 'the running version'\n";

// The new version: harmless, it only leaves a marker beside itself to show that it ran and
// with which arguments.
const std::string kNewProgram =
    "#!/bin/sh\nprintf 'started\\n' > \"$(dirname \"$0\")/args.tmp\"\n"
    "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$(dirname \"$0\")/args.tmp\"; done\n"
    "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/started.txt\"\nexit 0\n";

bool runTool(const std::string& args)
{
    return std::system((std::string("'") + KMSIGN_PATH + "' " + args + " >/dev/null").c_str()) == 0;
}

// Two key pairs made with the maker's tool: the maker's own and a stranger's.
struct Keys
{
    TempDir dir;
    std::string makerPublic;
    bool ok = false;

    Keys()
    {
        ok = runTool("keygen '" + dir.file("maker.key").utf8_string() + "' '"
                     + dir.file("maker.pub").utf8_string() + "'")
             && runTool("keygen '" + dir.file("other.key").utf8_string() + "' '"
                        + dir.file("other.pub").utf8_string() + "'");
        makerPublic = ReadTextFile(dir.file("maker.pub"));
    }
};

Keys& keys()
{
    static Keys k;
    return k;
}

// Signs the bytes for a version with the maker's tool and returns the signed file's bytes.
std::string signedWith(const std::string& bytes, const char* keyName, int version = 102)
{
    const wxString path = keys().dir.file("to-sign");
    WriteTextFile(path, bytes);
    EXPECT_TRUE(runTool(std::string("sign '") + keys().dir.file(keyName).utf8_string() + "' '"
                        + path.utf8_string() + "' " + std::to_string(version)));
    return ReadTextFile(path);
}

// Entries are deflated like any real archive's, or stored as they are when the test needs to
// find and damage their bytes.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries, bool store = false)
{
    wxMemoryOutputStream mem;
    {
        wxZipOutputStream zip(mem);
        for (const auto& e : entries) {
            auto* entry = new wxZipEntry(e.first);
            if (store)
                entry->SetMethod(wxZIP_METHOD_STORE);
            zip.PutNextEntry(entry);
            zip.Write(e.second.data(), e.second.size());
        }
        zip.Close();
    }
    std::string data(mem.GetSize(), '\0');
    mem.CopyTo(&data[0], data.size());
    return data;
}

// Collects what is logged while it lives (errors would be boxes in the program).
class LogRecorder : public wxLog
{
public:
    LogRecorder() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<wxString> messages;

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override
    {
        messages.push_back(msg);
    }

private:
    wxLog* m_previous;
};

wxDateTime day(int d)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), wxDateTime::Mar, 2024);
}

class UpdaterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keys().ok) << "kmsign keygen failed";
        ASSERT_TRUE(server.ok());
        progDir = tmp.file("prog");
        ASSERT_TRUE(wxFileName::Mkdir(progDir));
        ASSERT_TRUE(WriteTextFile(program(), kRunningProgram));
        ::chmod(program().fn_str(), 0755);
        appDb = tmp.file("app.dat");
        StorageContext::setAppDatabasePath(appDb);
        checkAppDatabase(TestAppDb());
        server.set(kVersionPath, "101\n");
    }

    Updater::Settings settings(const wxDateTime& today = day(10))
    {
        Updater::Settings s;
        s.programDirectory = progDir;
        s.programName = "kestrelmoor";
        s.webServer = server.url();
        s.publicKey = wxString::FromUTF8(keys().makerPublic);
        s.appDatabasePath = appDb;
        s.today = today;
        return s;
    }

    Updater updater(const Updater::Settings& s)
    {
        return Updater(
            s, [this](const wxString& text) { busy.push_back(text); },
            [this](const wxString& path, const std::vector<wxString>& args) {
                started.push_back(path);
                return !startFails && Updater::StartDetached(path, args);
            });
    }
    // A run's check, and the next start's install of what it staged: true when a new
    // program was installed and started.
    bool check(const Updater::Settings& s)
    {
        if (!updater(s).CheckForUpdate())
            return false;
        EXPECT_TRUE(started.empty()) << "nothing starts before the next start";
        return updater(s).InstallStaged();
    }
    bool check(const wxDateTime& today = day(10)) { return check(settings(today)); }

    wxString program() const { return progDir + "/kestrelmoor"; }
    wxString inProg(const char* name) const { return progDir + "/" + name; }

    wxString lastChecked()
    {
        Connection conn(appDb);
        try {
            return PrefDAO::findByPrimaryKey("lastChecked", conn.db()).getValue();
        } catch (...) {
            return "(missing)";
        }
    }
    void setLastChecked(const wxString& text)
    {
        Connection conn(appDb);
        PrefDAO::setValue("lastChecked", text, conn.db());
    }

    // The running program is exactly as before and no update file is left to be picked up.
    void expectNothingInstalled()
    {
        EXPECT_EQ(ReadTextFile(program()), kRunningProgram);
        EXPECT_FALSE(wxFileExists(inProg("kestrelmoor_new")));
        EXPECT_FALSE(wxFileExists(inProg("kestrelmoor_old")));
        EXPECT_TRUE(started.empty());
    }

    TempDir tmp;
    TestHttpServer server;
    wxString progDir;
    wxString appDb;
    std::vector<wxString> busy;
    std::vector<wxString> started;
    bool startFails = false;
};

TEST_F(UpdaterTest, VersionNotAboveOursOnlyRemembersToday)
{
    // Only the leading number counts, read like strtol; no number at all counts as 0.
    const char* const texts[] = {"101", "101\n", "100\r\n", "  +101xyz", "", "latest", "-102", "0x200"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        setLastChecked("03/09/24");
        server.clearRequests();
        server.set(kVersionPath, text);
        EXPECT_FALSE(check(day(10)));
        EXPECT_EQ(lastChecked(), "03/10/24");
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].path, kVersionPath);
        EXPECT_TRUE(busy.empty());
        expectNothingInstalled();
    }
}

TEST_F(UpdaterTest, NewerVersionIsDownloadedVerifiedSwappedAndStarted)
{
    const std::string newProgram = signedWith(kNewProgram, "maker.key");
    server.set(kVersionPath, "102\n");
    server.set(kArchivePath, zipOf({{"kestrelmoor", newProgram}}));

    // The check stages the verified program beside the running one and changes nothing else.
    Updater::Settings s = settings(day(10));
    EXPECT_TRUE(updater(s).CheckForUpdate());
    EXPECT_EQ(ReadTextFile(program()), kRunningProgram);
    EXPECT_EQ(ReadTextFile(inProg("kestrelmoor_new")), newProgram);
    EXPECT_FALSE(wxFileExists(inProg("kestrelmoor_new.part")));
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(updater(s).HasStagedUpdate());

    // The next start swaps it in; the new program opens what that start was asked to open.
    s.arguments = {"7", "two words", "--quick-note"};
    EXPECT_TRUE(updater(s).InstallStaged());

    EXPECT_EQ(ReadTextFile(program()), newProgram);
    EXPECT_EQ(ReadTextFile(inProg("kestrelmoor_old")), kRunningProgram);
    EXPECT_TRUE(wxFileExists(inProg("kestrelmoor.zip")));
    EXPECT_FALSE(wxFileExists(inProg("kestrelmoor_new")));
    struct stat st {};
    ASSERT_EQ(::stat(program().fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(lastChecked(), "03/10/24");

    EXPECT_EQ(busy, (std::vector<wxString>{Updater::BusyText, ""}));
    EXPECT_EQ(Updater::BusyText, "A new version of Kestrelmoor is being downloaded. Please wait.");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, kArchivePath);
    EXPECT_EQ(requests[1].headers.at("accept"), "text/*");
    EXPECT_EQ(requests[1].headers.at("user-agent"), "Kestrelmoor");

    // The installed program is really started, and it runs despite the signature at its end.
    ASSERT_EQ(started, std::vector<wxString>{program()});
    const wxString marker = inProg("started.txt");
    for (int i = 0; i < 100 && !wxFileExists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadTextFile(marker), "started\n[7]\n[two words]\n[--quick-note]\n");

    // The same day nothing is asked again; the next day the leftovers of the update go.
    server.clearRequests();
    started.clear();
    EXPECT_FALSE(check(day(10)));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(wxFileExists(inProg("kestrelmoor_old")));

    server.set(kVersionPath, "102");  // still newer than the number this build carries
    server.set(kArchivePath, TestHttpServer::Response{404, "gone", -1});
    EXPECT_FALSE(check(day(11)));
    EXPECT_FALSE(wxFileExists(inProg("kestrelmoor_old")));
    EXPECT_FALSE(wxFileExists(inProg("kestrelmoor.zip")));
    EXPECT_EQ(ReadTextFile(program()), newProgram);
    EXPECT_EQ(lastChecked(), "03/11/24");
}

TEST_F(UpdaterTest, ArchiveWithTwoEntriesInstallsTheSecond)
{
    const std::string first = signedWith("#!/bin/sh\necho first\n", "maker.key");
    const std::string second = signedWith(kNewProgram, "maker.key");
    server.set(kVersionPath, "102");
    server.set(kArchivePath, zipOf({{"a", first}, {"b", second}}));
    // A program that cannot be started is reported, and the old one still ends: the files
    // have been swapped already.
    startFails = true;
    LogRecorder log;
    EXPECT_TRUE(check());
    EXPECT_EQ(ReadTextFile(program()), second);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].utf8_string(), "Execution of 'kestrelmoor' failed.");
}

TEST_F(UpdaterTest, OnlyOneCheckPerDay)
{
    struct Case
    {
        const char* stored;
        bool asks;
    };
    const Case cases[] = {
        {"03/10/24", false},   // today
        {"03/11/24", false},   // a date in the future
        {"03/09/24", true},    // yesterday
        {"12/31/23", true},
        {"not a date", true},  // unreadable: counts as yesterday
        {"", true},
        {"03/10/24 extra", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        setLastChecked(c.stored);
        server.clearRequests();
        EXPECT_FALSE(check(day(10)));
        EXPECT_EQ(server.requests().size(), c.asks ? 1u : 0u);
        EXPECT_EQ(lastChecked(), c.asks ? wxString("03/10/24") : wxString(c.stored));
    }
}

TEST_F(UpdaterTest, FirstCheckEverStoresToday)
{
    EXPECT_EQ(lastChecked(), "(missing)");
    EXPECT_FALSE(check(wxDateTime(10, wxDateTime::Mar, 2024, 23, 59)));
    EXPECT_EQ(lastChecked(), "03/10/24");
}

// Whatever goes wrong with the download, the running program stays and nothing half-done is
// left for a later run to install.
TEST_F(UpdaterTest, BadDownloadsInstallNothing)
{
    const std::string good = signedWith(kNewProgram, "maker.key");
    const std::string goodZip = zipOf({{"kestrelmoor", good}});
    std::string corruptEntry = zipOf({{"kestrelmoor", good}}, true);
    corruptEntry[corruptEntry.find("started") + 2] ^= 0x20;  // stored data no longer matches its CRC
    // A complete signed entry, then an archive listing damaged at the second entry.
    std::string damagedSecond = zipOf({{"kestrelmoor", good}, {"other", "x"}});
    damagedSecond[damagedSecond.find("PK\x01\x02", damagedSecond.find("PK\x01\x02") + 4) + 2] = 'X';

    struct Case
    {
        const char* name;
        TestHttpServer::Response response;
    };
    const Case cases[] = {
        {"unsigned", {200, zipOf({{"kestrelmoor", kNewProgram}}), -1}},
        {"signed by another key", {200, zipOf({{"kestrelmoor", signedWith(kNewProgram, "other.key")}}), -1}},
        // A genuine older release, or this very one, signed by the maker long ago: a replay.
        {"older signed release", {200, zipOf({{"kestrelmoor", signedWith(kNewProgram, "maker.key", 100)}}), -1}},
        {"the running release signed again", {200, zipOf({{"kestrelmoor", signedWith(kNewProgram, "maker.key", 101)}}), -1}},
        {"signed, then altered",
         {200, zipOf({{"kestrelmoor", std::string(good).replace(good.find("started"), 7, "STARTED")}}), -1}},
        {"signed entry, then an unsigned one", {200, zipOf({{"a", good}, {"b", kNewProgram}}), -1}},
        {"no entry", {200, zipOf({}), -1}},
        {"empty body", {200, "", -1}},
        {"not a zip", {200, "this is not an archive", -1}},
        {"truncated archive", {200, goodZip.substr(0, goodZip.size() / 2), -1}},
        {"archive without its directory", {200, goodZip.substr(0, goodZip.find("PK\x01\x02")), -1}},
        {"damaged after a complete entry", {200, damagedSecond, -1}},
        {"entry fails its CRC", {200, corruptEntry, -1}},
        {"connection broke off", {200, goodZip.substr(0, goodZip.size() - 10), static_cast<long>(goodZip.size())}},
        // Even when what did arrive looks like a whole archive.
        {"connection broke off after the archive", {200, goodZip, static_cast<long>(goodZip.size() + 100)}},
        {"archive missing", {404, "Not Found", -1}},
        {"server error", {500, goodZip, -1}},
    };
    server.set(kVersionPath, "102\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the running program, whatever the one before did.
        WriteTextFile(program(), kRunningProgram);
        if (wxFileExists(inProg("kestrelmoor_old")))
            wxRemoveFile(inProg("kestrelmoor_old"));
        started.clear();
        setLastChecked("03/09/24");
        // A complete, signed program left over from an earlier attempt must not be taken.
        WriteTextFile(inProg("kestrelmoor_new"), good);
        server.set(kArchivePath, c.response);
        busy.clear();

        LogRecorder log;
        EXPECT_FALSE(check(day(10)));
        EXPECT_TRUE(log.messages.empty()) << log.messages[0];
        expectNothingInstalled();
        EXPECT_FALSE(wxFileExists(inProg("kestrelmoor.zip"))) << "a refused archive is removed";
        EXPECT_EQ(lastChecked(), "03/10/24");
        EXPECT_EQ(busy, (std::vector<wxString>{Updater::BusyText, ""}));
    }
}

TEST_F(UpdaterTest, UnreachableServerOrMissingVersionFileIsSilentAndRetried)
{
    setLastChecked("03/09/24");
    WriteTextFile(inProg("kestrelmoor.zip"), "old archive");

    Updater::Settings s = settings();
    s.webServer = wxString::Format("http://127.0.0.1:%u", TestHttpServer::unusedPort());
    LogRecorder log;
    EXPECT_FALSE(check(s));
    EXPECT_EQ(lastChecked(), "03/09/24");
    // The leftovers of an earlier update go before the server is asked.
    EXPECT_FALSE(wxFileExists(inProg("kestrelmoor.zip")));

    server.set(kVersionPath, TestHttpServer::Response{404, "Not Found", -1});
    EXPECT_FALSE(check());
    EXPECT_EQ(lastChecked(), "03/09/24");
    EXPECT_EQ(server.requests().size(), 1u);
    expectNothingInstalled();
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(UpdaterTest, NothingIsAskedWithoutServerKeyOrSomethingToReplace)
{
    server.set(kVersionPath, "102");
    server.set(kArchivePath, zipOf({{"kestrelmoor", signedWith(kNewProgram, "maker.key")}}));

    struct Case
    {
        const char* name;
        void (*change)(Updater::Settings&);
    };
    const Case cases[] = {
        {"no web server", [](Updater::Settings& s) { s.webServer = ""; }},
        {"a scheme other than http and https", [](Updater::Settings& s) { s.webServer.Replace("http://", "ftp://"); }},
        {"credentials in the address", [](Updater::Settings& s) { s.webServer.Replace("http://", "http://user:pw@"); }},
        {"no key", [](Updater::Settings& s) { s.publicKey = ""; }},
        {"key that is no key", [](Updater::Settings& s) { s.publicKey = "00ff"; }},
        {"program under another name", [](Updater::Settings& s) { s.programName = "renamed"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Updater::Settings s = settings();
        c.change(s);
        EXPECT_FALSE(check(s));
        EXPECT_TRUE(server.requests().empty());
        EXPECT_EQ(lastChecked(), "(missing)");
        expectNothingInstalled();
    }

    // An address without a scheme, or with a trailing slash, still reaches the server.
    server.set(kVersionPath, "101");
    Updater::Settings s = settings();
    s.webServer = wxString::Format("127.0.0.1:%u/", server.port());
    EXPECT_FALSE(check(s));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, kVersionPath);
}

TEST_F(UpdaterTest, ReadOnlyProgramDirectoryIsLeftAlone)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write to any directory";
    server.set(kVersionPath, "102");
    ::chmod(progDir.fn_str(), 0555);
    EXPECT_FALSE(check());
    ::chmod(progDir.fn_str(), 0755);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpdaterTest, SourceComesFromPrefsWithBuildDefaults)
{
    Connection conn(appDb);
    Updater::Source source = Updater::ReadSource(conn.db());
    EXPECT_EQ(source.webServer, KM_DEFAULT_WEB_SERVER);
    EXPECT_EQ(source.publicKey, KM_DEFAULT_UPDATE_KEY);

    PrefDAO::setValue("webServer", "http://updates.example:8080", conn.db());
    PrefDAO::setValue("updateKey", " abcd \n", conn.db());
    source = Updater::ReadSource(conn.db());
    EXPECT_EQ(source.webServer, "http://updates.example:8080");
    EXPECT_EQ(source.publicKey, "abcd");
}

// A server that answers slowly or never stops cannot hold up the start-up past the deadline:
// the check gives up, and nothing it received is kept.
TEST_F(UpdaterTest, SlowOrEndlessServersAreCutOffAtTheDeadline)
{
    const std::string good = signedWith(kNewProgram, "maker.key");
    const std::string goodZip = zipOf({{"kestrelmoor", good}});
    struct Case
    {
        const char* name;
        TestHttpServer::Response version;
        TestHttpServer::Response archive;
        bool versionRead;  // whether the check got as far as the archive
    };
    const Case cases[] = {
        {"version file trickles forever", {200, "1", -1, {}, 200, true}, {200, goodZip, -1}, false},
        {"version file trickles, then ends too late", {200, "102\n", -1, {}, 900}, {200, goodZip, -1}, false},
        {"archive trickles", {200, "102\n", -1}, {200, goodZip, -1, {}, 50}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLastChecked("03/09/24");
        server.set(kVersionPath, c.version);
        server.set(kArchivePath, c.archive);
        Updater::Settings s = settings();
        s.deadline = std::chrono::milliseconds(1500);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(check(s));
        const auto took = std::chrono::steady_clock::now() - start;
        // The deadline plus room for a loaded machine; the server alone would take minutes.
        EXPECT_LT(took, std::chrono::milliseconds(4500));
        expectNothingInstalled();
        EXPECT_FALSE(wxFileExists(inProg("kestrelmoor.zip")));
        EXPECT_EQ(lastChecked(), c.versionRead ? "03/10/24" : "03/09/24");
    }
    EXPECT_EQ(Updater::DefaultDeadline, std::chrono::seconds(15));
}

TEST_F(UpdaterTest, DownloadLargerThanTheCapIsStoppedAndRemoved)
{
    server.set(kVersionPath, "102\n");
    Updater updater(settings());
    // The running program here is a short script: the floor applies.
    ASSERT_EQ(updater.SizeCap(), Updater::MinimumSizeCap);

    struct Case
    {
        const char* name;
        TestHttpServer::Response archive;
    };
    const Case cases[] = {
        {"archive that never ends", {200, std::string(64 * 1024, 'z'), -1, {}, 0, true}},
        {"archive that announces more than the cap", {200, std::string(64 * 1024, 'z'), 1L << 40}},
        {"archive one byte over the cap", {200, std::string(Updater::MinimumSizeCap + 1, 'z'), -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLastChecked("03/09/24");
        server.set(kArchivePath, c.archive);
        const unsigned long long before = server.bytesSent();
        EXPECT_FALSE(check());
        expectNothingInstalled();
        EXPECT_FALSE(wxFileExists(inProg("kestrelmoor.zip")));
        // What the server got out before the program hung up: the cap and what the socket
        // buffers hold, not the endless rest.
        EXPECT_LT(server.bytesSent() - before, 16ull * Updater::MinimumSizeCap);
    }

    // The cap follows the size of the running executable.
    WriteTextFile(program(), std::string(Updater::MinimumSizeCap, 'p'));
    EXPECT_EQ(Updater(settings()).SizeCap(), 4 * Updater::MinimumSizeCap);
}

// Sets the uncompressed size that a zip archive's headers announce for its (only) entry.
void claimSize(std::string& zip, uint32_t size)
{
    const auto put = [&zip, size](size_t at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<char>((size >> (8 * i)) & 0xff);
    };
    for (size_t at = zip.find("PK\x03\x04"); at != std::string::npos; at = zip.find("PK\x03\x04", at + 4))
        put(at + 22);
    for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4))
        put(at + 24);
    for (size_t at = zip.find("PK\x07\x08"); at != std::string::npos; at = zip.find("PK\x07\x08", at + 4))
        put(at + 12);
}

// A small archive that unpacks to far more than any program: refused before it is unpacked
// when its headers say so, stopped at the cap when they lie. A child process with a file-size
// limit a little above the cap runs the check: writing past the limit would kill it.
TEST_F(UpdaterTest, ZipBombIsRefusedBeforeTheDiskFills)
{
    const std::string bomb = zipOf({{"kestrelmoor", std::string(64u << 20, '\0')}});
    ASSERT_LT(bomb.size(), Updater::MinimumSizeCap);
    std::string liar = bomb;
    claimSize(liar, 1000);

    struct Case
    {
        const char* name;
        std::string archive;
    };
    const Case cases[] = {{"announced size", bomb}, {"size that lies", liar}};
    server.set(kVersionPath, "102\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLastChecked("03/09/24");
        server.set(kArchivePath, c.archive);
        const auto checkWithLimit = [this] {
            const rlim_t limit = 3 * Updater::MinimumSizeCap;
            const rlimit rl = {limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &rl);
            std::_Exit(check() ? 1 : 0);
        };
        EXPECT_EXIT(checkWithLimit(), testing::ExitedWithCode(0), "");
        expectNothingInstalled();
        EXPECT_FALSE(wxFileExists(inProg("kestrelmoor.zip")));
    }
}

// A redirect may move the files on the same server, never to another one.
TEST_F(UpdaterTest, RedirectsStayOnTheSameHost)
{
    const std::string good = signedWith(kNewProgram, "maker.key");
    const std::string other = wxString::Format("http://localhost:%u", server.port()).utf8_string();
    struct Case
    {
        const char* name;
        std::string location;
        bool followed;
    };
    const Case cases[] = {
        {"same host, another path", "/moved/version.txt", true},
        {"same host, absolute", server.url().utf8_string() + "/moved/version.txt", true},
        {"another host name", other + "/moved/version.txt", false},
        {"another scheme", "file:///etc/passwd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLastChecked("03/09/24");
        server.clearRequests();
        server.set(kVersionPath, TestHttpServer::Response{302, "", -1, {"Location: " + c.location}});
        server.set("/moved/version.txt", "101\n");
        EXPECT_FALSE(check());
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), c.followed ? 2u : 1u);
        if (c.followed) {
            EXPECT_EQ(requests[1].path, "/moved/version.txt");
        }
        EXPECT_EQ(lastChecked(), c.followed ? "03/10/24" : "03/09/24");
    }
}

// Proxy settings come from the environment, as for other programs on the system.
TEST_F(UpdaterTest, ProxyFromTheEnvironmentIsUsed)
{
    server.set("http://updates.invalid/update/version.txt", "101\n");
    ::setenv("http_proxy", server.url().utf8_string().c_str(), 1);
    Updater::Settings s = settings();
    s.webServer = "http://updates.invalid";
    EXPECT_FALSE(check(s));
    ::unsetenv("http_proxy");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "http://updates.invalid/update/version.txt");
    EXPECT_EQ(lastChecked(), "03/10/24");
}

// What is staged is checked again when it is installed: a file changed or cut short since
// then, or a stale one of a release not above ours, is removed and the running program stays.
TEST_F(UpdaterTest, StagedProgramIsVerifiedAgainAtTheNextStart)
{
    const std::string good = signedWith(kNewProgram, "maker.key");
    struct Case
    {
        const char* name;
        std::string staged;
    };
    const Case cases[] = {
        {"altered", std::string(good).replace(good.find("started"), 7, "STARTED")},
        {"cut short", good.substr(0, good.size() - 20)},
        {"unsigned", kNewProgram},
        {"the running release", signedWith(kNewProgram, "maker.key", 101)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTextFile(inProg("kestrelmoor_new"), c.staged);
        EXPECT_FALSE(updater(settings()).InstallStaged());
        expectNothingInstalled();
    }
    // Nothing staged: nothing to do, and nothing is asked of the server.
    EXPECT_FALSE(updater(settings()).HasStagedUpdate());
    EXPECT_FALSE(updater(settings()).InstallStaged());
    EXPECT_TRUE(server.requests().empty());
}

// The check on a worker is stopped from outside within about a second, whatever the server
// is doing, and leaves nothing behind; the day is not remembered when the version never came.
TEST_F(UpdaterTest, CancelledCheckEndsPromptlyAndLeavesNothing)
{
    const std::string goodZip = zipOf({{"kestrelmoor", signedWith(kNewProgram, "maker.key")}});
    struct Case
    {
        const char* name;
        TestHttpServer::Response version;
        TestHttpServer::Response archive;
    };
    const Case cases[] = {
        {"while the version trickles", {200, "102\n", -1, {}, 2000}, {200, goodZip, -1}},
        {"while the archive trickles", {200, "102\n", -1}, {200, goodZip, -1, {}, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLastChecked("03/09/24");
        server.set(kVersionPath, c.version);
        server.set(kArchivePath, c.archive);
        Updater u = updater(settings());
        ASSERT_TRUE(u.CheckDue());
        std::atomic<bool> cancel{false};
        std::atomic<bool> versionRead{false};
        Updater::FetchResult result = Updater::FetchResult::Staged;
        std::thread worker([&] { result = u.Fetch(&cancel, [&] { versionRead = true; }); });
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        const auto start = std::chrono::steady_clock::now();
        cancel = true;
        worker.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
        EXPECT_EQ(result, Updater::FetchResult::Cancelled);
        expectNothingInstalled();
        EXPECT_FALSE(wxFileExists(inProg("kestrelmoor.zip")));
        EXPECT_FALSE(wxFileExists(inProg("kestrelmoor_new.part")));
        // Fetch leaves app.dat to its caller.
        EXPECT_EQ(lastChecked(), "03/09/24");
    }
}

} // namespace
