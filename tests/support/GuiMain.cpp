// Test main for windows: a real application object on the X display (run under
// xvfb-run). Its start-up is not run; tests set up folders themselves.
#include "app/Kestrelmoor.h"
#include "tests/support/GuiTestSupport.h"
#include "platform/PathBytes.h"
#include "platform/PreviewEngine.h"

#include <wx/debug.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cstdlib>
#include <filesystem>
#include <string>

wxIMPLEMENT_APP_NO_MAIN(Kestrelmoor);

namespace {

// Any dialog that no wxTEST_DIALOG expected ends up here: fail the test and close the
// dialog instead of waiting for a user who is not there.
class UnexpectedDialogGuard : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dlg) override
    {
        ADD_FAILURE() << "Unexpected modal dialog: \"" << dlg->GetTitle().utf8_string() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

} // namespace

int main(int argc, char** argv)
{
    // Whatever goes to the Trash or to ~/.local/share lands here, not in the user's own.
    // (Unless a sandbox of the test program's own has pointed it into the temp dir already.)
    TempDir userData;
    const char* current = getenv("XDG_DATA_HOME");
    const std::string temp = std::filesystem::temp_directory_path().string() + "/";
    if (!current || std::string(current).rfind(temp, 0) != 0)
        setenv("XDG_DATA_HOME", userData.path().utf8_str(), 1);
    // The desktop's own choices (an application chooser remembers the one last used) too.
    TempDir userConfig;
    const char* config = getenv("XDG_CONFIG_HOME");
    if (!config || std::string(config).rfind(temp, 0) != 0)
        setenv("XDG_CONFIG_HOME", userConfig.path().utf8_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new Kestrelmoor);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "Cannot initialise the GUI (is DISPLAY set? run under xvfb-run -a)\n");
        return 2;
    }
    wxInitAllImageHandlers();
    PathBytes::UseUtf8FileNames(); // as the program's start-up does
    // The test programs live apart from the program, beside which it is looked for.
    SetPreviewModulePath(KM_PREVIEW_MODULE_PATH);
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    UnexpectedDialogGuard guard;
    guard.Register();
    int rc = RUN_ALL_TESTS();
    guard.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
