// File types and default applications through GIO, against a private desktop set-up: the
// user data and config directories point at a temporary tree holding our own MIME types,
// launchers and default-application choices, so the answers do not depend on what
// applications this machine has.
#include "platform/FileTypes.h"
#include "platform/OpenDocument.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Built before main(), so GLib reads these directories the first time it looks.
struct DesktopSandbox
{
    std::string root;
    bool ready = false;

    DesktopSandbox()
    {
        std::string pattern = (fs::temp_directory_path() / "kmdesk-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        root = pattern;
        fs::create_directories(root + "/data/mime/packages");
        fs::create_directories(root + "/data/applications");
        fs::create_directories(root + "/config");
        write(root + "/data/mime/packages/kmtest.xml",
              "<?xml version=\"1.0\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              " <mime-type type=\"application/x-kmtest-open\"><comment>Kestrel test file</comment>"
              "<glob pattern=\"*.kmopen\"/></mime-type>\n"
              " <mime-type type=\"application/x-kmtest-none\"><comment>Orphan test file</comment>"
              "<glob pattern=\"*.kmnone\"/></mime-type>\n"
              "</mime-info>\n");
        // The opener records the file it was given.
        write(root + "/opener.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + root + "/opened.tmp\"\nmv \"" + root +
                                       "/opened.tmp\" \"" + root + "/opened\"\n");
        ::chmod((root + "/opener.sh").c_str(), 0755);
        write(root + "/data/applications/kmtest-open.desktop",
              "[Desktop Entry]\nType=Application\nName=KM Opener\nExec=" + root +
                  "/opener.sh %f\nMimeType=application/x-kmtest-open;text/plain;\n");
        write(root + "/config/mimeapps.list",
              "[Default Applications]\napplication/x-kmtest-open=kmtest-open.desktop\n"
              "text/plain=kmtest-open.desktop\n");
        const std::string update = "update-mime-database '" + root + "/data/mime' >/dev/null 2>&1";
        if (std::system(update.c_str()) != 0)
            return;
        // Type descriptions come translated into the user's language; the tests expect English.
        setenv("LANGUAGE", "C", 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ready = true;
    }
    ~DesktopSandbox()
    {
        std::error_code ec;
        if (!root.empty())
            fs::remove_all(root, ec);
    }
    static void write(const std::string& path, const std::string& text) { WriteTextFile(wxString::FromUTF8(path), text); }
};

DesktopSandbox g_sandbox;

TEST(FileTypes, DescriptionsAndTypeTextsByExtension)
{
    struct Case
    {
        const char* extension;
        const char* typeText;
    };
    const Case cases[] = {
        {"txt", "plain text document"},
        {"TXT", "plain text document"}, // the desktop's patterns ignore case
        {"pdf", "PDF document"},
        {"png", "PNG image"},
        {"README", "README File"}, // "notes.README": an extension is never taken for a whole name
        {"xyz", "XYZ File"},       // unknown kinds: upper-cased extension + " File"
        {"Qq9", "QQ9 File"},
        {"", "File"},              // "groceries", ".bashrc" and "name." have none
        {"kmopen", "Kestrel test file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(wxString::FromUTF8(c.typeText), FileTypes::typeTextForExtension(wxString::FromUTF8(c.extension)));
    }
    EXPECT_EQ("text/plain", FileTypes::contentTypeForExtension("txt"));
    EXPECT_EQ("", FileTypes::contentTypeForExtension("xyz"));
    EXPECT_EQ("", FileTypes::descriptionForExtension("xyz"));
    EXPECT_EQ("", FileTypes::contentTypeForExtension(""));
}

class OpenDocumentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_sandbox.ready) << "could not build the private desktop set-up";
        if (wxFileExists(opened()))
            wxRemoveFile(opened());
    }
    wxString opened() const { return wxString::FromUTF8(g_sandbox.root + "/opened"); }
    // What the opener was given, once it has run (empty after a few seconds without it).
    wxString waitForOpened() const
    {
        wxStopWatch sw;
        while (!wxFileExists(opened()) && sw.Time() < 5000)
            wxMilliSleep(20);
        return wxString::FromUTF8(ReadTextFile(opened()));
    }
    TempDir dir;
};

TEST_F(OpenDocumentTest, StartsTheDefaultApplicationWithThePath)
{
    const wxString path = dir.file("it's a file.kmopen");
    ASSERT_TRUE(WriteTextFile(path, "x"));
    EXPECT_EQ("", openDocumentFile(path));
    EXPECT_EQ(path, waitForOpened());
}

TEST_F(OpenDocumentTest, UnknownExtensionWithTextContentOpensAsText)
{
    const wxString path = dir.file("notes.zzq");
    ASSERT_TRUE(WriteTextFile(path, "just some words\n"));
    EXPECT_EQ("", openDocumentFile(path));
    EXPECT_EQ(path, waitForOpened());
}

TEST_F(OpenDocumentTest, ErrorTexts)
{
    ASSERT_TRUE(WriteTextFile(dir.file("data.zzq"), std::string("\x00\x01\x02\xff\xfe binary", 12)));
    ASSERT_TRUE(WriteTextFile(dir.file("x.kmnone"), "x"));
    ASSERT_TRUE(WriteTextFile(dir.file("x.kmopen"), "x"));
    // Each names the file, says what went wrong and what to do.
    struct Case
    {
        const char* name;
        const char* starts;
        const char* advice;
    };
    const Case cases[] = {
        {"data.zzq", "\"data.zzq\" could not be opened: the desktop cannot tell what kind of file it is",
         "Open it with \"Open With\" in your file manager"},
        {"missing.gone", "\"missing.gone\" could not be opened: the desktop cannot tell", "give it an extension"},
        {"x.kmnone", "\"x.kmnone\" could not be opened: no program is set to open ", "Install a program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString text = openDocumentFile(dir.file(c.name));
        EXPECT_TRUE(text.StartsWith(c.starts)) << text.utf8_string();
        EXPECT_TRUE(text.Contains(c.advice)) << text.utf8_string();
    }

    // GIO starts applications through a small helper program named by GIO_LAUNCH_DESKTOP,
    // read once per process: a missing one makes the start itself fail. So this runs in a
    // fresh process of this test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("GIO_LAUNCH_DESKTOP", "/nonexistent/launcher", 1);
    const wxString path = dir.file("x.kmopen");
    EXPECT_EXIT(
        {
            fprintf(stderr, "[%s]\n", openDocumentFile(path).utf8_str().data());
            exit(0);
        },
        testing::ExitedWithCode(0),
        "\\[\"x.kmopen\" could not be opened with [^:]+: .*/nonexistent/launcher.*Check that .* is installed");
    unsetenv("GIO_LAUNCH_DESKTOP");
    EXPECT_FALSE(wxFileExists(opened()));
}

TEST_F(OpenDocumentTest, FifoIsNotReadWhileGuessing)
{
    const wxString path = dir.file("pipe.zzq");
    ASSERT_EQ(0, ::mkfifo(path.fn_str(), 0600));
    // Reading a FIFO without a writer would block for ever.
    EXPECT_TRUE(openDocumentFile(path).StartsWith("\"pipe.zzq\" could not be opened: the desktop cannot tell"));
}

} // namespace
