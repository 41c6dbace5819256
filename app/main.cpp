#include "app/AppCore.h"
#include "app/CommandLine.h"
#include "app/Kestrelmoor.h"
#include "app/ScriptCommands.h"
#include "app/Translations.h"
#include "platform/PathBytes.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <cstdio>
#include <cstdlib>
#include <string>

wxIMPLEMENT_APP_NO_MAIN(Kestrelmoor);

int main(int argc, char** argv)
{
    // File names are UTF-8 whatever the locale, for GLib (drops, launchers) as for us.
    ::setenv("G_FILENAME_ENCODING", "UTF-8", 0);
    PathBytes::UseUtf8FileNames();
    Translations::UseUserLanguage();
    // --help and --version answer before the toolkit starts, so they work without a display.
    const CommandLine cmd = CommandLine::ParseBytes(std::vector<std::string>(argv + 1, argv + argc));
    if (cmd.help) {
        std::fputs(CommandLine::Usage().utf8_str().data(), stdout);
        return 0;
    }
    if (!cmd.error.empty()) {
        std::fprintf(stderr, "kestrelmoor: %s\n",
                     wxString::Format(_("%s (see kestrelmoor --help)"), cmd.error).utf8_str().data());
        return 2;
    }
    if (cmd.version) {
        std::printf("Kestrelmoor %s\n", AppCore::VersionText().utf8_str().data());
        return 0;
    }
    if (cmd.script != CommandLine::Script::None) {
        // Commands for scripts need no display: wxBase alone, not the program's application
        // object, which would open one.
        wxApp::SetInitializerFunction(nullptr);
        int baseArgc = 1;
        wxInitializer init(baseArgc, argv);
        if (!init.IsOk()) {
            std::fputs("kestrelmoor: cannot start\n", stderr);
            return 1;
        }
        delete wxLog::SetActiveTarget(new wxLogStderr);
        PathBytes::UseUtf8FileNames();
        AppCore core(AppCore::DetectEnvironment());
        return runScriptCommand(cmd, core, stdout, stderr);
    }
    // The toolkit converts its arguments with the locale's encoding and silently drops those
    // that do not convert; the start-up takes ours, read from the bytes, instead.
    Kestrelmoor::SetCommandLine(cmd);
    int toolkitArgc = 1;
    return Kestrelmoor::ExitStatus(wxEntry(toolkitArgc, argv));
}
