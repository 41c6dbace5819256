// Installing into a staging directory (DESTDIR) gives a program that runs and desktop files
// that the desktop's validators accept: application entry, AppStream metadata, icons, man page.
#include "tests/folders/ProcessRunner.h"
#include "tests/support/TestSupport.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include <string>

namespace {

std::string Utf8(const wxString& s) { return s.utf8_string(); }

class Installed : public ::testing::Test
{
protected:
    // Runs "cmake --install" once for the whole suite into a fresh staging directory, so every
    // test inspects the same tree. env sets DESTDIR for the child process only.
    static void SetUpTestSuite()
    {
        s_stage = new TempDir;
        std::string out;
        s_installStatus = RunProgram({"env", "DESTDIR=" + Utf8(s_stage->path()), KM_CMAKE_COMMAND, "--install",
                                      KM_BINARY_DIR},
                                     &out);
        // The output is kept so that SetUp can print it when the install failed.
        s_installOutput = new std::string(out);
    }
    static void TearDownTestSuite()
    {
        delete s_stage;
        delete s_installOutput;
    }

    // A failed install stops each test here with cmake's own output, instead of as a string of
    // missing-file failures.
    void SetUp() override { ASSERT_EQ(s_installStatus, 0) << *s_installOutput; }

    // A path under the prefix inside the staging directory.
    static wxString Staged(const wxString& relative) { return s_stage->path() + KM_INSTALL_PREFIX "/" + relative; }

    // Deleted in TearDownTestSuite, together with everything staged under it.
    static TempDir* s_stage;
    static int s_installStatus;
    static std::string* s_installOutput;
};

TempDir* Installed::s_stage = nullptr;
// Stays -1 until SetUpTestSuite stores the install's exit status.
int Installed::s_installStatus = -1;
std::string* Installed::s_installOutput = nullptr;

TEST_F(Installed, EverythingLandsUnderThePrefixInsideDestdir)
{
    // Every Staged path assumes this prefix. A build with another prefix fails here first, not on
    // each file.
    EXPECT_STREQ(KM_INSTALL_PREFIX, "/usr/local");
    const wxString id = KM_APP_ID;
    for (const wxString& file : {wxString("bin/kestrelmoor"), "share/applications/" + id + ".desktop",
                                 "share/metainfo/" + id + ".metainfo.xml", wxString("share/man/man1/kestrelmoor.1.gz"),
                                 wxString("share/bash-completion/completions/kestrelmoor")})
        EXPECT_TRUE(wxFileName::FileExists(Staged(file))) << Utf8(file);

    std::string out;
    // The staged binary must start and print its version exactly, trailing newline included.
    EXPECT_EQ(RunProgram({Utf8(Staged("bin/kestrelmoor")), "--version"}, &out), 0) << out;
    EXPECT_EQ(out, "Kestrelmoor 1.01\n");
}

// The installed program finds its catalogs under share/locale beside its bin directory.
TEST_F(Installed, TheInstalledProgramSpeaksTheUsersLanguage)
{
    for (const char* lang : {"de", "fr"})
        EXPECT_TRUE(wxFileName::FileExists(Staged(wxString::Format("share/locale/%s/LC_MESSAGES/kestrelmoor.mo", lang))))
            << lang;
    std::string out;
    // LC_ALL, LC_MESSAGES and LANGUAGE are set empty, so only LANG names the language. The German
    // usage line then shows that the binary found its catalog relative to its own location.
    EXPECT_EQ(RunProgram({"env", "LANG=de_DE.UTF-8", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE=",
                          Utf8(Staged("bin/kestrelmoor")), "--help"}, &out), 0) << out;
    EXPECT_NE(out.find("Aufruf: kestrelmoor"), std::string::npos) << out;
}

TEST_F(Installed, DesktopEntryAndAppStreamMetadataValidate)
{
    const std::string entry = Utf8(Staged("share/applications/" KM_APP_ID ".desktop"));
    std::string out;
    // The validator must both succeed and print nothing, so warnings fail the test as well as
    // errors.
    EXPECT_EQ(RunProgram({"desktop-file-validate", entry}, &out), 0) << out;
    EXPECT_EQ(out, "");
    const std::string text = ReadTextFile(entry);
    // The newlines on both sides match the whole line, so a longer Exec or Icon value does not
    // pass.
    EXPECT_NE(text.find("\nExec=kestrelmoor\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=" KM_APP_ID "\n"), std::string::npos) << text;

    const std::string metainfo = Utf8(Staged("share/metainfo/" KM_APP_ID ".metainfo.xml"));
    // --no-net keeps validation offline, so the result does not depend on network access.
    EXPECT_EQ(RunProgram({"appstreamcli", "validate", "--no-net", metainfo}, &out), 0) << out;
    const std::string xml = ReadTextFile(metainfo);
    EXPECT_NE(xml.find("<id>" KM_APP_ID "</id>"), std::string::npos);
    EXPECT_NE(xml.find("<launchable type=\"desktop-id\">" KM_APP_ID ".desktop</launchable>"), std::string::npos);
    EXPECT_NE(xml.find("<release version=\"1.01\""), std::string::npos);
    for (const char* lang : {"<lang>de</lang>", "<lang>fr</lang>"})
        EXPECT_NE(xml.find(lang), std::string::npos) << lang;
}

// Every size a desktop asks for, each a picture of exactly that size, plus the scalable one.
TEST_F(Installed, IconsLoadAtTheirThemeSizes)
{
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const wxString path = Staged(wxString::Format("share/icons/hicolor/%dx%d/apps/" KM_APP_ID ".png", size, size));
        GError* error = nullptr;
        // gdk-pixbuf loads the file itself. A null result leaves the reason in error, which the
        // next line prints.
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.fn_str(), &error);
        ASSERT_NE(pixbuf, nullptr) << Utf8(path) << ": " << (error ? error->message : "");
        EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), size);
        EXPECT_EQ(gdk_pixbuf_get_height(pixbuf), size);
        // Theme icons need transparency; a PNG without an alpha channel would draw a box around
        // the picture.
        EXPECT_TRUE(gdk_pixbuf_get_has_alpha(pixbuf));
        g_object_unref(pixbuf);
    }
    const wxString svg = Staged("share/icons/hicolor/scalable/apps/" KM_APP_ID ".svg");
    GError* error = nullptr;
    // Rendering the SVG at 512, larger than any PNG above, checks that it scales rather than only
    // that it exists.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_size(svg.fn_str(), 512, 512, &error);
    ASSERT_NE(pixbuf, nullptr) << Utf8(svg) << ": " << (error ? error->message : "");
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), 512);
    g_object_unref(pixbuf);
}

TEST_F(Installed, ManPageRendersWithoutWarnings)
{
    std::string out;
    const std::string page = Utf8(Staged("share/man/man1/kestrelmoor.1.gz"));
    // The page path is passed as "$1", with "sh" filling $0, so spaces in the path are not split.
    // With 2>&1 before >/dev/null, stderr goes into out and the rendered page is discarded, so out
    // holds only warnings.
    ASSERT_EQ(RunProgram({"sh", "-c", "MANWIDTH=80 man --warnings -E UTF-8 -l \"$1\" 2>&1 >/dev/null", "sh", page},
                         &out),
              0);
    EXPECT_EQ(out, "");
    // The second run keeps the rendered text so that its content can be checked.
    ASSERT_EQ(RunProgram({"sh", "-c", "MANWIDTH=80 man -E UTF-8 -l \"$1\"", "sh", page}, &out), 0);
    EXPECT_NE(out.find("--quick-note"), std::string::npos) << out;
}

} // namespace
