// Names that are not what they seem: typed text made of the characters that stand for raw
// bytes (U+100000..U+1000FF), and file names that are not valid UTF-8, through every place
// where a name from the user or from another program becomes a path. Nothing outside the
// folder may change.
#include "app/CommandLine.h"
#include "filelist/FileCommands.h"
#include "filelist/FileTransfer.h"
#include "folders/FolderNameRules.h"
#include "platform/DesktopLauncher.h"
#include "platform/PathBytes.h"
#include "platform/RemoteFiles.h"
#include "filelist/QuickNote.h"
#include "tests/filelist/TransferScript.h"
#include "tests/support/TestSupport.h"

#include "app/AppCore.h"
#include "storage/DocumentDAOBase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string s(const wxString& w) { return w.utf8_string(); }

// The text whose bytes on disk are `ascii`, written with the look-alike characters.
wxString lookAlike(const std::string& ascii)
{
    wxString out;
    for (unsigned char c : ascii)
        out += wxUniChar(0x100000 + c);
    return out;
}

std::string bytes(const wxString& text) { return PathBytes::ToBytes(text); }

// Every entry under root (by its bytes) with what it holds, except those under `skip`.
void listTree(const std::string& root, const std::vector<std::string>& skip, std::map<std::string, std::string>& out)
{
    for (const std::string& k : skip)
        if (root == k)
            return;
    const std::string what = TreeSnapshot::describe(root);
    out[root] = what;
    if (what != "dir")
        return;
    if (DIR* d = ::opendir(root.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                listTree(root + "/" + n, skip, out);
        }
        ::closedir(d);
    }
}

// The workspace minus the current folder and its database, which the operations may change.
class Outside
{
public:
    Outside(TestWorkspace& ws) : m_ws(ws) { m_before = take(); }
    std::map<std::string, std::string> take() const
    {
        std::map<std::string, std::string> tree;
        wxString folder = m_ws.folderPath();
        folder.RemoveLast();
        const std::string db = bytes(m_ws.core().GetCurrentDatabasePath());
        listTree(bytes(m_ws.dir().path()), {bytes(folder), db, db + "-journal", db + "-wal", db + "-shm"}, tree);
        return tree;
    }
    bool unchanged() const { return take() == m_before; }

private:
    TestWorkspace& m_ws;
    std::map<std::string, std::string> m_before;
};

bool writeBytes(const std::string& path, const std::string& content)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    return ::close(fd) == 0 && ok;
}

bool existsBytes(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Typed names that reach the disk as something else than what the user sees.
struct Typed
{
    const char* label;
    wxString name;
};
std::vector<Typed> lookAlikeNames()
{
    return {
        {"parent directory", lookAlike("..")},
        {"climb to the data directory", lookAlike("../../../data/app.dat")},
        {"slash inside", "notes" + lookAlike("/") + "x"},
        {"dots then slash", lookAlike("../") + "escape"},
        {"a NUL byte", "a" + lookAlike(std::string(1, '\0')) + "b"},
        {"a raw byte that makes UTF-8 with the next", "caf" + lookAlike("\xC3\xA9")},
    };
}

TEST(LookAlikeNames, TypedNamesAreRefusedAtEveryEntryPointAndNothingOutsideChanges)
{
    for (const Typed& t : lookAlikeNames()) {
        SCOPED_TRACE(t.label);
        TestWorkspace ws;
        ASSERT_TRUE(WriteTextFile(ws.folderPath() + "old.txt", "old"));
        const int doc = AddDocumentRow("old.txt");
        TempDir desktop;
        const Outside outside(ws);

        // Rename.
        const RenameResult renamed = renameDocumentFile(TestFolder(), doc, t.name,
                                                        [](const wxString&, const wxString&) { return true; });
        EXPECT_EQ(renamed.status, RenameStatus::InvalidName);
        EXPECT_NE(renamed.message.Find("different name"), wxNOT_FOUND) << s(renamed.message);
        EXPECT_EQ(ReadTextFile(ws.folderPath() + "old.txt"), "old");

        // Quick note.
        EXPECT_FALSE(quickNoteNameProblem(t.name).empty());
        TagDialogResults note;
        note.fileName = t.name;
        note.text = "note";
        TransferScript script;
        EXPECT_EQ(saveQuickNote(TestFolder(), note, script, true), 0);
        EXPECT_EQ(script.errors.size(), 1u);

        // Folder name and launcher name.
        EXPECT_NE(FolderNameRules::Problems(t.name).Find(FolderNameRules::kNotAsTypedMessage), wxNOT_FOUND);
        DesktopLauncher launcher(t.name, "/usr/bin/kestrelmoor");
        EXPECT_TRUE(launcher.GetFileName().empty());
        wxString error;
        EXPECT_FALSE(launcher.Write(desktop.path(), &error));

        EXPECT_TRUE(outside.unchanged());
        std::map<std::string, std::string> leftOnDesktop;
        listTree(bytes(desktop.path()), {}, leftOnDesktop);
        EXPECT_EQ(leftOnDesktop.size(), 1u) << "nothing written on the desktop";
    }
}

TEST(LookAlikeNames, NamesThatReadBackAsTypedStillWork)
{
    TestWorkspace ws;
    // A file whose name is Latin-1 on disk, as an older program wrote it.
    const std::string latin1 = bytes(ws.folderPath()) + "caf\xE9.txt";
    ASSERT_TRUE(writeBytes(latin1, "latin"));
    const wxString diskName = PathBytes::FromBytes("caf\xE9.txt");
    const int doc = AddDocumentRow(diskName);
    EXPECT_TRUE(fileNameProblem(diskName).empty()) << "a name read from the disk names that file";

    const wxString typed = wxString::FromUTF8("café – ünïcode.txt");
    const RenameResult r = renameDocumentFile(TestFolder(), doc, typed,
                                              [](const wxString&, const wxString&) { return true; });
    ASSERT_EQ(r.status, RenameStatus::Renamed) << s(r.message);
    EXPECT_EQ(ReadTextFile(ws.folderPath() + typed), "latin");
    EXPECT_FALSE(existsBytes(latin1));
    EXPECT_TRUE(FolderNameRules::Problems(wxString::FromUTF8("Fotos – Ärger")).empty());
}

TEST(LookAlikeNames, ImportedPathsKeepTheirBytesOrAreRefused)
{
    TestWorkspace ws;
    TempDir src;
    const std::string dir = bytes(src.path());
    ASSERT_EQ(::mkdir((dir + "/a").c_str(), 0755), 0);
    ASSERT_TRUE(writeBytes(dir + "/a/b", "victim"));            // what a look-alike "/" would name
    ASSERT_TRUE(writeBytes(dir + "/caf\xE9.txt", "latin-1"));    // not valid UTF-8
    ASSERT_TRUE(writeBytes(dir + "/a\xF4\x80\x80\xAF" "b", "lookalike on disk")); // valid UTF-8 of U+10002F
    ASSERT_TRUE(writeBytes(dir + "/plain.txt", "plain"));

    struct Case
    {
        const char* label;
        wxString path;
        bool imported;
        std::string landsAs; // bytes of the name in the folder
    } cases[] = {
        {"Latin-1 name", PathBytes::FromBytes(dir + "/caf\xE9.txt"), true, "caf\xE9.txt"},
        {"typed look-alike slash", src.path() + "/a" + lookAlike("/") + "b", false, ""},
        // The UTF-8 of U+10002F on disk is kept as those bytes, not taken for a "/".
        {"a name that is the look-alike on disk", PathBytes::FromBytes(dir + "/a\xF4\x80\x80\xAF" "b"), true,
         "a\xF4\x80\x80\xAF" "b"},
        {"look-alike parent", src.path() + "/a/" + lookAlike("..") + "/plain.txt", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Outside outside(ws);
        const TreeSnapshot sources(dir);
        TransferScript script;
        if (c.imported)
            script.tags.push_back(tagAnswer("Imported"));
        const TransferTarget target = transferTargetFor(TestFolder());
        EXPECT_EQ(importPaths({c.path}, 0, false, target, script), c.imported) << script.allErrors();
        EXPECT_TRUE(outside.unchanged());
        EXPECT_TRUE(sources.lostOrChanged().empty()) << "copies leave every source as it was";
        if (c.imported) {
            EXPECT_TRUE(existsBytes(bytes(ws.folderPath()) + c.landsAs));
            EXPECT_EQ(s(FindDocumentRow(PathBytes::FromBytes(c.landsAs)).getTags()), "Imported");
        } else {
            EXPECT_EQ(script.errors.size(), 1u);
            EXPECT_TRUE(script.tagQuestions.empty()) << "refused before any question";
        }
    }
    std::map<std::string, std::string> folder;
    listTree(bytes(ws.folderPath()), {}, folder);
    EXPECT_EQ(folder.size(), 3u) << "only the two files named by their own bytes arrived";
    EXPECT_EQ(TreeSnapshot::describe(dir + "/a/b"), "file:victim");
}

TEST(LookAlikeNames, CommandLinePathsAreReadFromTheirBytes)
{
    struct Case
    {
        const char* label;
        std::vector<std::string> args;
        std::vector<std::string> paths;    // bytes of the usable paths
        size_t unusable;
    } cases[] = {
        {"UTF-8", {"3", "/tmp/caf\xC3\xA9.txt"}, {"/tmp/caf\xC3\xA9.txt"}, 0},
        {"Latin-1", {"3", "/tmp/caf\xE9.txt"}, {"/tmp/caf\xE9.txt"}, 0},
        {"look-alike bytes", {"3", "/tmp/a\xF4\x80\x80\xAF" "b", "/tmp/ok"},
         {"/tmp/a\xF4\x80\x80\xAF" "b", "/tmp/ok"}, 0},
        {"options first", {"--quick-note", "3", "/tmp/x\xFF"}, {"/tmp/x\xFF"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CommandLine cmd = CommandLine::ParseBytes(c.args);
        EXPECT_TRUE(cmd.hasFolder);
        EXPECT_EQ(cmd.folderArgument, "3");
        std::vector<std::string> got;
        for (const wxString& p : cmd.paths)
            got.push_back(bytes(p));
        EXPECT_EQ(got, c.paths);
        EXPECT_EQ(cmd.unusablePaths.size(), c.unusable);
    }
}

TEST(LookAlikeNames, EntryOfADirectoryIsJudgedOnBytes)
{
    EXPECT_TRUE(PathBytes::IsEntryOf("/tmp/f/", "/tmp/f/a.txt"));
    EXPECT_TRUE(PathBytes::IsEntryOf("/tmp/f", PathBytes::FromBytes("/tmp/f/caf\xE9")));
    EXPECT_FALSE(PathBytes::IsEntryOf("/tmp/f/", "/tmp/f/" + lookAlike("../x")));
    EXPECT_FALSE(PathBytes::IsEntryOf("/tmp/f/", "/tmp/f/a/b"));
    EXPECT_FALSE(PathBytes::IsEntryOf("/tmp/f/", "/tmp/f/.."));
    EXPECT_FALSE(PathBytes::IsEntryOf("/tmp/f/", "/tmp/fx"));
}


TEST(LookAlikeNames, AnItemOfAnotherPlaceIsNeverFetchedOutsideItsFolder)
{
    // A server names its item with the characters that stand for raw bytes, spelling
    // "../escaped.txt": GIO hands that name over as valid UTF-8 text. Served here from a
    // local file of that name; the copy-in goes through the same code as any address.
    TempDir root;
    const std::string served = s(root.path()) + "/served";
    ASSERT_EQ(0, ::mkdir(served.c_str(), 0700));
    const std::string evilName = lookAlike("../escaped.txt").utf8_string();
    const std::string evil = served + "/" + evilName;
    ASSERT_TRUE(WriteTextFile(wxString::FromUTF8(evil), "from the server"));
    const std::string fetchDir = s(root.path()) + "/drop/1";
    ASSERT_EQ(0, ::mkdir((s(root.path()) + "/drop").c_str(), 0700));
    ASSERT_EQ(0, ::mkdir(fetchDir.c_str(), 0700));
    std::map<std::string, std::string> before;
    listTree(s(root.path()), {}, before);

    std::string uri = "file://";
    for (unsigned char c : evil) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_')
            uri += static_cast<char>(c);
        else
            uri += wxString::Format("%%%02X", c).utf8_string();
    }
    const RemoteFiles::Fetched fetched =
        RemoteFiles::CopyToDirectory(wxString::FromUTF8(uri), wxString::FromUTF8(fetchDir));

    // Taken under the name its bytes spell (one entry of the drop's folder), or refused.
    if (fetched.path.empty()) {
        EXPECT_FALSE(fetched.message.empty());
    } else {
        EXPECT_TRUE(PathBytes::IsEntryOf(wxString::FromUTF8(fetchDir), fetched.path)) << bytes(fetched.path);
        struct stat st;
        ASSERT_EQ(0, ::stat(fetched.path.fn_str(), &st));
        EXPECT_EQ(st.st_size, 15) << "the item's bytes";
    }
    std::map<std::string, std::string> after;
    listTree(s(root.path()), {fetchDir}, after);
    before.erase(fetchDir);
    EXPECT_EQ(after, before) << "nothing written outside the drop's folder";
}
} // namespace
