// Desktop launchers: their text, their file on disk, and what a desktop makes of them
// (desktop-file-validate, and gio launching them with dropped files).
#include "folders/FolderNameRules.h"
#include "folders/FolderShortcut.h"
#include "platform/DesktopLauncher.h"
#include "tests/folders/ProcessRunner.h"
#include "tests/support/TestSupport.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Converts to a UTF-8 std::string so gtest compares bytes and the text can go straight into a
// program's argv.
std::string Utf8(const wxString& s) { return s.utf8_string(); }

// Lists a directory through ls -A, so hidden entries count but . and .. do not, with one name per
// output line in the order ls prints them. RunProgram merges stderr into the output, so an ls
// error becomes an entry and makes the comparison fail visibly.
std::vector<std::string> DirectoryEntries(const wxString& dir)
{
    std::vector<std::string> names;
    std::string out;
    RunProgram({"ls", "-A", Utf8(dir)}, &out);
    size_t start = 0;
    // Each name runs up to a newline; anything after the last newline is dropped.
    for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
        names.push_back(out.substr(start, nl - start));
    return names;
}

} // namespace

TEST(FolderLauncher, TextOfAFolderLauncher)
{
    const FolderShortcut shortcut("/home/ann/Desktop", "/home/ann/.local/share/kestrelmoor",
                                  "/opt/kestrelmoor/kestrelmoor");
    // The arguments are folder name, folder id and icon number. Id 7 becomes the first Exec
    // argument ahead of %F, and icon 4 becomes A15.png under the data directory's icons folder.
    // The program path here needs no quoting.
    const wxString text = shortcut.MakeLauncher("Projects", 7, 4).ToText();
    EXPECT_EQ(Utf8(text),
              "[Desktop Entry]\n"
              "Version=1.0\n"
              "Type=Application\n"
              "Name=Projects\n"
              "Comment=kestrelmoor shortcut\n"
              "Icon=/home/ann/.local/share/kestrelmoor/icons/A15.png\n"
              "Exec=/opt/kestrelmoor/kestrelmoor 7 %F\n"
              "Terminal=false\n");
}

TEST(FolderLauncher, IconNumbersMapToResourceNames)
{
    // Numbers 0 to 22 are valid, and the samples follow number plus 11: 0 gives A11, 4 gives A15
    // and 22 gives A33. One value past each end gives an empty name.
    EXPECT_EQ(FolderShortcut::IconResourceName(0), "A11");
    EXPECT_EQ(FolderShortcut::IconResourceName(4), "A15");
    EXPECT_EQ(FolderShortcut::IconResourceName(22), "A33");
    EXPECT_EQ(FolderShortcut::IconResourceName(23), "");
    EXPECT_EQ(FolderShortcut::IconResourceName(-1), "");
}

TEST(FolderLauncher, ExecArgumentsAreQuotedAndEscaped)
{
    struct Case { const char* in; const char* out; };
    // Quoting follows the desktop entry Exec rules. An argument with a blank, a quote or a shell
    // character goes in double quotes, where a double quote, backtick, dollar sign or backslash
    // gets a backslash, and value escaping then doubles that backslash. A % is doubled whether
    // quoted or not, and a single quote only forces quoting.
    const Case cases[] = {
        {"/usr/bin/kestrelmoor", "/usr/bin/kestrelmoor"},
        {"7", "7"},
        {"", "\"\""},
        {"/opt/my apps/km", "\"/opt/my apps/km\""},
        {"/opt/it's/km", "\"/opt/it's/km\""},
        {"/opt/a\"b/km", "\"/opt/a\\\\\"b/km\""},      // \" inside quotes, its \ escaped again
        {"/opt/$HOME/km", "\"/opt/\\\\$HOME/km\""},
        {"/opt/a`b/km", "\"/opt/a\\\\`b/km\""},
        {"/opt/a\\b/km", "\"/opt/a\\\\\\\\b/km\""},   // a literal backslash is four
        {"/opt/100%/km", "/opt/100%%/km"},
        {"/opt/100% x/km", "\"/opt/100%% x/km\""},
        {"/opt/a;b&c|d/km", "\"/opt/a;b&c|d/km\""},
        {"/opt/a\nb/km", "\"/opt/a\\nb/km\""},
    };
    // Worked case: a"b is quoted and its quote gets one backslash, which value escaping doubles,
    // so the file reads "/opt/a\\"b/km" with two backslashes before the inner quote.
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(DesktopLauncher::QuoteExecArgument(wxString::FromUTF8(c.in))), c.out) << c.in;
}

TEST(FolderLauncher, ValuesCannotBreakOutOfTheirLine)
{
    // Newline, tab, carriage return and backslash become two-character escapes, so a value cannot
    // start a new line such as Exec=. Other control characters such as BEL turn into a blank, and
    // non-ASCII text passes unchanged.
    EXPECT_EQ(DesktopLauncher::EscapeValue("a\nExec=evil"), "a\\nExec=evil");
    EXPECT_EQ(DesktopLauncher::EscapeValue("tab\there\r"), "tab\\there\\r");
    EXPECT_EQ(DesktopLauncher::EscapeValue("back\\slash"), "back\\\\slash");
    EXPECT_EQ(DesktopLauncher::EscapeValue(wxString("bell\a")), "bell ");
    EXPECT_EQ(DesktopLauncher::EscapeValue(wxString::FromUTF8("Ünïcode ✓")), wxString::FromUTF8("Ünïcode ✓"));
}

TEST(FolderLauncher, FileNamesThatCannotExistAreRefused)
{
    const size_t max = FolderNameRules::MaxNameBytes();
    // The limit is in UTF-8 bytes: with the 8 bytes of .desktop, a 247-byte name makes a 255-byte
    // file name.
    ASSERT_EQ(max, 247u);
    struct Case { wxString name; bool ok; };
    const Case cases[] = {
        {"Projects", true},
        {" padded ", true},
        {".hidden", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"../escape", false},
        {wxString('x', max), true},
        {wxString('x', max + 1), false},
        // "é" is two bytes: 123 of them fit, 124 do not.
        {wxString(wxUniChar(0xE9), 123), true},
        {wxString(wxUniChar(0xE9), 124), false},
    };
    for (const Case& c : cases) {
        // An empty file name marks a refused name. Any accepted name is used exactly as given plus
        // .desktop, keeping surrounding blanks and a leading dot.
        const wxString fileName = DesktopLauncher(c.name, "/bin/true").GetFileName();
        EXPECT_EQ(!fileName.empty(), c.ok) << Utf8(c.name);
        if (c.ok) {
            EXPECT_EQ(fileName, c.name + ".desktop");
        }
    }
}

// Problems joins one message per kind of fault in a fixed order, forbidden characters before
// length, as the 248 question marks show; an empty result means the name is fine. Blanks around a
// name are allowed, NUL counts as forbidden, and only one or two dots make a dot name, not three.
TEST(FolderNameRulesTest, ProblemsOfANameAreListedInOrder)
{
    const wxString required = FolderNameRules::kRequiredMessage;
    const wxString forbidden = FolderNameRules::kForbiddenCharactersMessage;
    EXPECT_EQ(required, "Folder name is required\n");
    EXPECT_EQ(forbidden, "A folder name cannot contain any of the following characters:\n\t\\ / : * ? \" < > |\n");

    struct Case { wxString name; wxString problems; };
    const Case cases[] = {
        {"Projects", ""},
        {" Projects ", ""},
        {wxString::FromUTF8("Café ☕"), ""},
        {"", required},
        {"a?b", forbidden},
        {"\\", forbidden},
        {"a/b", forbidden},
        {"a:b", forbidden},
        {"a*b", forbidden},
        {"a\"b", forbidden},
        {"a<b", forbidden},
        {"a>b", forbidden},
        {"a|b", forbidden},
        {wxString("a") + wxUniChar(0) + "b", forbidden},
        {".", FolderNameRules::kDotNameMessage},
        {"..", FolderNameRules::kDotNameMessage},
        {"...", ""},
        {wxString('x', 247), ""},
        {wxString('x', 248), FolderNameRules::kTooLongMessage},
        {wxString('?', 248), forbidden + FolderNameRules::kTooLongMessage},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderNameRules::Problems(c.name), c.problems) << Utf8(c.name);
}

TEST(FolderLauncher, WriteCreatesTheDirectoryAndAnExecutableFile)
{
    TempDir tmp;
    const wxString desktop = tmp.file("home/Desktop");
    DesktopLauncher launcher("Projects", "/bin/true");
    wxString error;
    // Write is given home/Desktop inside the temporary directory and must create it on the way.
    ASSERT_TRUE(launcher.Write(desktop, &error)) << Utf8(error);
    const wxString path = desktop + "/Projects.desktop";
    EXPECT_EQ(ReadTextFile(path), Utf8(launcher.ToText()));
    struct stat st {};
    ASSERT_EQ(stat(path.fn_str(), &st), 0);
    // Only the owner-execute bit is required; group and other bits are not checked.
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    // A single entry also shows that no temporary file is left beside the launcher.
    EXPECT_EQ(DirectoryEntries(desktop), std::vector<std::string>{"Projects.desktop"});
}

// Thunar runs a launcher without asking only while metadata::xfce-exe-checksum holds the
// SHA-256 of the file as it is on disk.
TEST(FolderLauncher, TrustChecksumIsTheSha256OfTheWrittenFile)
{
    // Sha256Hex is first pinned to fixed reference digests, then compared with sha256sum over the
    // written file.
    EXPECT_EQ(DesktopLauncher::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(DesktopLauncher::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    TempDir tmp;
    // A name with non-ASCII text and a program path with a blank, so the hash covers escaped and
    // quoted bytes as written.
    DesktopLauncher launcher(wxString::FromUTF8("Ünïcode ✓"), "/opt/my apps/kestrelmoor");
    launcher.SetArguments({"7"});
    wxString error;
    ASSERT_TRUE(launcher.Write(tmp.path(), &error)) << Utf8(error);
    const wxString path = tmp.file(wxString::FromUTF8("Ünïcode ✓.desktop"));
    std::string out;
    ASSERT_EQ(RunProgram({"sha256sum", Utf8(path)}, &out), 0);
    const std::string checksum = Utf8(DesktopLauncher::Sha256Hex(ReadTextFile(path)));
    // sha256sum prints 64 hex digits before the file name, so equality ties the stored checksum to
    // the bytes ReadTextFile reads back.
    EXPECT_EQ(out.substr(0, 64), checksum);

    // Where the desktop keeps file metadata (gvfs), both marks are on the file.
    GFile* file = g_file_new_for_path(path.fn_str());
    // Metadata is checked only where the file's backend offers a writable metadata namespace;
    // elsewhere this part is skipped rather than failed.
    GFileAttributeInfoList* spaces = g_file_query_writable_namespaces(file, nullptr, nullptr);
    const bool metadata = spaces && g_file_attribute_info_list_lookup(spaces, "metadata");
    if (spaces)
        g_file_attribute_info_list_unref(spaces);
    if (metadata) {
        GFileInfo* info = g_file_query_info(file, "metadata::*", G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
        ASSERT_NE(info, nullptr);
        // Write itself must set both the trusted mark and the checksum of the current bytes.
        EXPECT_STREQ(g_file_info_get_attribute_string(info, "metadata::trusted"), "true");
        EXPECT_EQ(std::string(g_file_info_get_attribute_string(info, "metadata::xfce-exe-checksum")), checksum);
        g_object_unref(info);
    }
    g_object_unref(file);
}

TEST(FolderLauncher, AnExistingLauncherIsReplacedNotAppendedTo)
{
    TempDir tmp;
    // A 5000-byte file, far longer than the launcher text. An overwrite without truncation would
    // leave a tail of # and fail the equality below.
    ASSERT_TRUE(WriteTextFile(tmp.file("Projects.desktop"), std::string(5000, '#')));
    DesktopLauncher launcher("Projects", "/bin/true");
    launcher.SetArguments({"12"});
    wxString error;
    ASSERT_TRUE(launcher.Write(tmp.path(), &error)) << Utf8(error);
    EXPECT_EQ(ReadTextFile(tmp.file("Projects.desktop")), Utf8(launcher.ToText()));
    EXPECT_EQ(DirectoryEntries(tmp.path()), std::vector<std::string>{"Projects.desktop"});
}

TEST(FolderLauncher, FailuresLeaveWhatWasThere)
{
    TempDir tmp;
    wxString error;

    // A directory of the launcher's name is never replaced.
    ASSERT_TRUE(wxFileName::Mkdir(tmp.file("Busy.desktop")));
    ASSERT_TRUE(WriteTextFile(tmp.file("Busy.desktop/keep.txt"), "keep"));
    // Write fails with an error, and the directory and its contents survive.
    EXPECT_FALSE(DesktopLauncher("Busy", "/bin/true").Write(tmp.path(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadTextFile(tmp.file("Busy.desktop/keep.txt")), "keep");

    // A desktop "directory" that is a file.
    ASSERT_TRUE(WriteTextFile(tmp.file("plain"), "data"));
    error.clear();
    // The desktop path is a regular file, so nothing can be made under it, and the file's data is
    // kept.
    EXPECT_FALSE(DesktopLauncher("X", "/bin/true").Write(tmp.file("plain"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadTextFile(tmp.file("plain")), "data");

    // Names that are not file names write nothing anywhere.
    for (const wxString& bad : {wxString(".."), wxString("../up"), wxString('x', 300), wxString()}) {
        error.clear();
        // Each bad name is rejected before anything is created. The final listing shows no sub
        // directory, even though Write otherwise makes missing directories.
        EXPECT_FALSE(DesktopLauncher(bad, "/bin/true").Write(tmp.file("sub"), &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(DirectoryEntries(tmp.path()), (std::vector<std::string>{"Busy.desktop", "plain"}));
}

TEST(FolderLauncher, CreateWritesTheChosenIconAndTheLauncher)
{
    TempDir tmp;
    const FolderShortcut shortcut(tmp.file("Desktop"), tmp.file("data"), "/bin/true");
    wxString error;
    ASSERT_TRUE(shortcut.Create("Projects", 7, 4, &error)) << Utf8(error);
    // Icon 4 is copied byte for byte from the resource A15.png into data/icons, along with the
    // launcher.
    EXPECT_EQ(ReadTextFile(tmp.file("data/icons/A15.png")), ReadTextFile(KM_SOURCE_DIR "/resources/A15.png"));
    EXPECT_EQ(ReadTextFile(tmp.file("Desktop/Projects.desktop")),
              Utf8(shortcut.MakeLauncher("Projects", 7, 4).ToText()));

    // Icon 23 has no resource name, so Create fails and writes no launcher.
    EXPECT_FALSE(shortcut.Create("Other", 7, 23, &error));
    EXPECT_FALSE(wxFileName::FileExists(tmp.file("Desktop/Other.desktop")));
}

TEST(FolderLauncher, DesktopDirectoryCanBeOverridden)
{
    TempDir tmp;
    // A trailing slash on the override is dropped. Without the variable, some non-empty fallback
    // is returned.
    wxSetEnv("KESTRELMOOR_DESKTOP_DIR", tmp.path() + "/");
    EXPECT_EQ(DesktopLauncher::UserDesktopDirectory(), tmp.path());
    wxUnsetEnv("KESTRELMOOR_DESKTOP_DIR");
    EXPECT_FALSE(DesktopLauncher::UserDesktopDirectory().empty());
}

// What a desktop does with the launcher: it validates, and starting it (with files dropped
// on it) runs the program with the folder id and the files' paths, unchanged, for program
// paths and folder names full of characters that need quoting.
TEST(FolderLauncher, LaunchersValidateAndStartTheProgramWithDroppedFiles)
{
    // Each case pairs a folder name with a program directory full of characters that need quoting,
    // escaping or %-doubling.
    struct Case { const char* folderName; const char* programDir; };
    const Case cases[] = {
        {"Projects", "bin"},
        {" Two  blanks ", "my apps"},
        // No "%" in the program's path: GIO looks for the program before it undoes "%%".
        {"it's; a & b $x %d", "it's \"quoted\" $HOME `x` (1)"},
        {"Ünïcode ✓ #1", "back\\slash ~ * ? < > |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folderName);
        TempDir tmp;
        const wxString programDir = tmp.file(wxString::FromUTF8(c.programDir));
        ASSERT_TRUE(wxFileName::Mkdir(programDir));
        const wxString program = programDir + "/kestrelmoor";
        // The script writes each argument on its own line to args.tmp, then renames it to
        // args.txt, so the test never reads a half-written file.
        ASSERT_TRUE(WriteTextFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                                           "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n"));
        ASSERT_EQ(chmod(program.fn_str(), 0755), 0);

        const FolderShortcut shortcut(tmp.file("Desktop"), tmp.file("data"), program);
        wxString error;
        const wxString name = wxString::FromUTF8(c.folderName);
        // Folder id 42 must reach the program as its first argument.
        ASSERT_TRUE(shortcut.Create(name, 42, 0, &error)) << Utf8(error);
        const std::string launcher = Utf8(tmp.file("Desktop/" + name + ".desktop"));

        std::string output;
        // Exit status 0 alone is not enough: stderr is merged, so any warning from
        // desktop-file-validate makes the output non-empty.
        EXPECT_EQ(RunProgram({"desktop-file-validate", launcher}, &output), 0) << output;
        EXPECT_EQ(output, "") << ReadTextFile(launcher);

        // The dropped file's name holds a quote, a dollar sign and a percent sign, which must also
        // arrive unchanged.
        const std::string dropped = Utf8(tmp.file("dropped file's $name 100%.txt"));
        ASSERT_TRUE(WriteTextFile(dropped, "x"));
        ASSERT_EQ(RunProgram({"gio", "launch", launcher, dropped}, &output), 0) << output;
        const wxString argsFile = programDir + "/args.txt";
        // gio launch can return before the program has run, so this waits for args.txt up to 100
        // times 50 ms, five seconds in all.
        for (int i = 0; i < 100 && !wxFileName::FileExists(argsFile); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Exactly two arguments are expected: the folder id, then the one dropped path, each on
        // its own line.
        EXPECT_EQ(ReadTextFile(argsFile), "42\n" + dropped + "\n") << ReadTextFile(launcher);
    }
}

// What Read gives back is what was written, for programs and names that need every kind of
// quoting and escaping: a launcher is recognised as ours by its program and folder id.
TEST(FolderLauncher, ReadGivesBackWhatWasWritten)
{
    // The same awkward paths as in the quoting cases, minus the empty one and the one with a
    // newline.
    const char* programs[] = {
        "/usr/bin/kestrelmoor", "/opt/my apps/km", "/opt/it's/km", "/opt/a\"b/km", "/opt/$HOME/km",
        "/opt/a`b/km",          "/opt/a\\b/km",    "/opt/100%/km", "/opt/100% x/km", "/opt/a;b&c|d/km",
    };
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        TempDir tmp;
        // A backslash and %d in the name check that value escaping is undone and that %d in Name
        // comes back unchanged.
        const wxString name = wxString::FromUTF8("Ünïcode \\ ✓ %d");
        DesktopLauncher written(name, wxString::FromUTF8(program));
        written.SetComment("kestrelmoor shortcut");
        written.SetIconPath("/home/ann/.local/share/kestrelmoor/icons/A15.png");
        written.SetArguments({"7"});
        wxString error;
        ASSERT_TRUE(written.Write(tmp.path(), &error)) << Utf8(error);
        // Read parses the file on disk and must undo every layer: value escaping, quoting and %%
        // doubling.
        const std::optional<DesktopLauncher> read = DesktopLauncher::Read(tmp.file(written.GetFileName()));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(Utf8(read->GetExecutable()), program);
        EXPECT_EQ(read->GetArguments(), std::vector<wxString>{"7"});
        EXPECT_EQ(read->GetName(), name);
        EXPECT_EQ(read->GetComment(), "kestrelmoor shortcut");
        EXPECT_EQ(read->GetIconPath(), "/home/ann/.local/share/kestrelmoor/icons/A15.png");
    }

    // Files of other kinds are not launchers of this kind.
    TempDir tmp;
    // Refused inputs: text without a desktop entry, a Link entry, an Exec without %F, one with %U
    // in its place, and one with another field code before %F.
    const std::pair<const char*, std::string> others[] = {
        {"notes", "my own notes\n"},
        {"link", "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.org\n"},
        {"no files", "[Desktop Entry]\nType=Application\nName=A\nExec=/usr/bin/a 7\n"},
        {"urls", "[Desktop Entry]\nType=Application\nName=A\nExec=/usr/bin/a 7 %U\n"},
        {"field code inside", "[Desktop Entry]\nType=Application\nName=A\nExec=/usr/bin/a %c %F\n"},
    };
    for (const auto& other : others) {
        ASSERT_TRUE(WriteTextFile(tmp.file(other.first), other.second));
        EXPECT_FALSE(DesktopLauncher::Read(tmp.file(other.first)).has_value()) << other.first;
    }
    // A missing file also gives no value.
    EXPECT_FALSE(DesktopLauncher::Read(tmp.file("missing")).has_value());
}

// Making a launcher whose name is taken by a file we did not write leaves that file exactly
// as it was; only our own launcher of the same folder is replaced.
TEST(FolderLauncher, AFileWeDidNotWriteIsNeverReplaced)
{
    const wxString program = "/opt/kestrelmoor/kestrelmoor";
    struct Case
    {
        const char* what;
        // Puts something that must not be replaced at the launcher's path before Create runs.
        std::function<void(const TempDir& tmp, const wxString& path)> place;
    };
    const Case cases[] = {
        {"the user's own file", [](const TempDir&, const wxString& p) { ASSERT_TRUE(WriteTextFile(p, "my notes\n")); }},
        {"another program's launcher",
         [](const TempDir&, const wxString& p) {
             ASSERT_TRUE(WriteTextFile(p, "[Desktop Entry]\nType=Application\nName=Photos\nExec=/usr/bin/shotwell %F\n"));
         }},
        {"another program given the same folder id",
         [](const TempDir&, const wxString& p) {
             // Same folder id 7 but another program, so the id alone does not make a launcher
             // ours.
             ASSERT_TRUE(WriteTextFile(p, "[Desktop Entry]\nType=Application\nName=Photos\nExec=/usr/bin/other 7 %F\n"));
         }},
        {"our launcher of another folder",
         [program](const TempDir& tmp, const wxString& p) {
             // Made by the same FolderShortcut code but for folder 8, so it belongs to a different
             // folder.
             ASSERT_TRUE(WriteTextFile(p, Utf8(FolderShortcut(tmp.path(), tmp.path(), program)
                                                   .MakeLauncher("Photos", 8, 0).ToText())));
         }},
        {"a link to a launcher of ours",
         [program](const TempDir& tmp, const wxString& p) {
             ASSERT_TRUE(WriteTextFile(tmp.file("elsewhere.desktop"),
                                       Utf8(FolderShortcut(tmp.path(), tmp.path(), program)
                                                .MakeLauncher("Photos", 7, 0).ToText())));
             // The link's target is ours and for folder 7, yet the link itself must not be
             // replaced.
             ASSERT_EQ(symlink(tmp.file("elsewhere.desktop").fn_str(), p.fn_str()), 0);
         }},
        {"a directory", [](const TempDir&, const wxString& p) { ASSERT_TRUE(wxFileName::Mkdir(p)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const wxString desktop = tmp.file("Desktop");
        ASSERT_TRUE(wxFileName::Mkdir(desktop));
        const wxString taken = desktop + "/Photos.desktop";
        c.place(tmp, taken);
        struct stat before {};
        // lstat describes the entry itself, so a symlink is compared as a link and not as its
        // target.
        ASSERT_EQ(lstat(taken.fn_str(), &before), 0);
        // A directory has no text to compare, so it counts as empty.
        const std::string content = wxFileName::FileExists(taken) ? ReadTextFile(taken) : "";

        const FolderShortcut shortcut(desktop, tmp.file("data"), program);
        wxString error, fileName;
        // Create succeeds under the suffixed name and reports that name through fileName.
        ASSERT_TRUE(shortcut.Create("Photos", 7, 4, &error, &fileName)) << Utf8(error);
        EXPECT_EQ(fileName, "Photos (Kestrelmoor).desktop");
        EXPECT_EQ(wxFileName::FileExists(taken) ? ReadTextFile(taken) : "", content);
        const wxString made = desktop + "/Photos (Kestrelmoor).desktop";
        EXPECT_EQ(ReadTextFile(made), Utf8(shortcut.MakeLauncher("Photos (Kestrelmoor)", 7, 4).ToText()));
        EXPECT_TRUE(shortcut.IsLauncherOf(made, 7));
        // The taken entry must not pass as the launcher of folder 7, whatever it holds.
        EXPECT_FALSE(shortcut.IsLauncherOf(taken, 7));
        // The very same entry, untouched.
        struct stat after {};
        ASSERT_EQ(lstat(taken.fn_str(), &after), 0);
        // The same inode, mode and modification time show the entry was neither replaced nor
        // rewritten.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    }

    // Our own launcher of the same folder is replaced where it is; the next free name is
    // numbered.
    TempDir tmp;
    const wxString desktop = tmp.file("Desktop");
    const FolderShortcut shortcut(desktop, tmp.file("data"), program);
    wxString error, fileName;
    // The first launcher of folder 7 gets the plain name.
    ASSERT_TRUE(shortcut.Create("Photos", 7, 0, &error, &fileName)) << Utf8(error);
    EXPECT_EQ(fileName, "Photos.desktop");
    // The same folder again, now with icon 4, rewrites Photos.desktop in place instead of taking a
    // new name.
    ASSERT_TRUE(shortcut.Create("Photos", 7, 4, &error, &fileName)) << Utf8(error);
    EXPECT_EQ(fileName, "Photos.desktop");
    EXPECT_EQ(ReadTextFile(desktop + "/Photos.desktop"), Utf8(shortcut.MakeLauncher("Photos", 7, 4).ToText()));
    ASSERT_TRUE(shortcut.Create("Photos", 8, 0, &error, &fileName)) << Utf8(error);
    EXPECT_EQ(fileName, "Photos (Kestrelmoor).desktop");
    // Folder 9 finds both names taken by other folders' launchers, so the counter starts at 2.
    ASSERT_TRUE(shortcut.Create("Photos", 9, 0, &error, &fileName)) << Utf8(error);
    EXPECT_EQ(fileName, "Photos (Kestrelmoor 2).desktop");
    EXPECT_EQ(DirectoryEntries(desktop), (std::vector<std::string>{"Photos (Kestrelmoor 2).desktop",
                                                                   "Photos (Kestrelmoor).desktop", "Photos.desktop"}));
    EXPECT_TRUE(shortcut.IsLauncherOf(desktop + "/Photos.desktop", 7));
    EXPECT_TRUE(shortcut.IsLauncherOf(desktop + "/Photos (Kestrelmoor).desktop", 8));

    // A name that has no room for the addition is refused when it is taken.
    const wxString longName(wxUniChar('x'), FolderNameRules::MaxNameBytes());
    ASSERT_TRUE(WriteTextFile(desktop + "/" + longName + ".desktop", "mine"));
    error.clear();
    EXPECT_FALSE(shortcut.Create(longName, 7, 0, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadTextFile(desktop + "/" + longName + ".desktop"), "mine");
}

// A home restored under another path: the launchers' icons point into the old data
// directory. Ours are written again with this data directory's icon and this program; files
// we did not write and launchers that are fine stay as they are.
TEST(FolderLauncher, LaunchersThatLostTheirIconOrProgramAreWrittenAgain)
{
    TempDir tmp;
    const wxString desktop = tmp.file("Desktop");
    const wxString program = tmp.file("new/bin/kestrelmoor");
    ASSERT_TRUE(wxFileName::Mkdir(tmp.file("new/bin"), 0755, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(WriteTextFile(program, "#!/bin/sh\n"));
    ASSERT_EQ(chmod(program.fn_str(), 0755), 0);
    // Three views of one desktop. now has the new data directory and the existing program; oldHome
    // has the old data and a program path never created; oldData has the old data with the
    // existing program.
    const FolderShortcut now(desktop, tmp.file("new/data"), program);
    const FolderShortcut oldHome(desktop, tmp.file("old/data"), tmp.file("old/bin/kestrelmoor"));
    const FolderShortcut oldData(desktop, tmp.file("old/data"), program);
    wxString error;

    // Icon 4 is A15.png in old/data, which is deleted below.
    ASSERT_TRUE(oldData.Create("Photos", 3, 4, &error)) << Utf8(error);      // icon gone
    ASSERT_TRUE(oldHome.Create("Work", 5, 1, &error)) << Utf8(error);        // program gone
    ASSERT_TRUE(now.Create("Fine", 6, 1, &error)) << Utf8(error);            // nothing to do
    // Icon 2 is A13.png in old/data, which is overwritten below with text that is not the
    // resource.
    ASSERT_TRUE(oldData.Create("Damaged icon", 7, 2, &error)) << Utf8(error); // icon file not ours now
    // Renaming checks that repair finds launchers by content and keeps their file name.
    ASSERT_EQ(std::rename(tmp.file("Desktop/Work.desktop").fn_str(), tmp.file("Desktop/Renamed.desktop").fn_str()), 0);
    const std::string own = "[Desktop Entry]\nType=Application\nName=Mine\nExec=/usr/bin/kestrelmoor 3 %F\n"
                            "Icon=" + Utf8(tmp.file("gone/icons/A11.png")) + "\n";
    ASSERT_TRUE(WriteTextFile(desktop + "/Mine.desktop", own)); // no comment of ours
    // Its icon path points at a missing file outside an icons folder, yet this launcher must stay
    // unchanged.
    DesktopLauncher custom = oldData.MakeLauncher("Custom", 3, 0);
    custom.SetIconPath(tmp.file("gone/pictures/camera.png")); // the user's own choice of icon
    ASSERT_TRUE(custom.Write(desktop, &error)) << Utf8(error);
    // These contents are captured before repair, to prove those files are not touched.
    const std::string fine = ReadTextFile(desktop + "/Fine.desktop");
    const std::string customText = ReadTextFile(desktop + "/Custom.desktop");

    ASSERT_TRUE(WriteTextFile(tmp.file("old/data/icons/A13.png"), "not a picture"));
    ASSERT_EQ(0, ::unlink(tmp.file("old/data/icons/A15.png").fn_str()));

    // The list is sorted so the comparison does not depend on the order in which RepairLaunchers
    // reports paths.
    std::vector<wxString> repaired = now.RepairLaunchers();
    std::sort(repaired.begin(), repaired.end());
    EXPECT_EQ(repaired, (std::vector<wxString>{desktop + "/Damaged icon.desktop", desktop + "/Photos.desktop",
                                               desktop + "/Renamed.desktop"}));
    // Rewritten exactly as the current shortcut would make them, keeping each folder id and icon
    // number.
    EXPECT_EQ(ReadTextFile(desktop + "/Photos.desktop"), Utf8(now.MakeLauncher("Photos", 3, 4).ToText()));
    EXPECT_EQ(ReadTextFile(desktop + "/Damaged icon.desktop"), Utf8(now.MakeLauncher("Damaged icon", 7, 2).ToText()));
    DesktopLauncher work = now.MakeLauncher("Work", 5, 1);
    work.SetFileStem("Renamed");
    EXPECT_EQ(ReadTextFile(desktop + "/Renamed.desktop"), Utf8(work.ToText()));
    // Icons 4 and 2 of the repaired launchers, and icon 1 of Renamed and Fine, now exist in the
    // new data directory as copies of their resources.
    for (int icon : {4, 2, 1})
        EXPECT_EQ(ReadTextFile(now.IconPath(icon)), ReadTextFile(KM_SOURCE_DIR "/resources/" + FolderShortcut::IconResourceName(icon) + ".png"));
    EXPECT_EQ(ReadTextFile(desktop + "/Fine.desktop"), fine);
    EXPECT_EQ(ReadTextFile(desktop + "/Mine.desktop"), own);
    EXPECT_EQ(ReadTextFile(desktop + "/Custom.desktop"), customText);
    EXPECT_EQ(ReadTextFile(tmp.file("old/data/icons/A13.png")), "not a picture") << "the old place is not written to";

    EXPECT_TRUE(now.RepairLaunchers().empty()) << "once is enough";
}
