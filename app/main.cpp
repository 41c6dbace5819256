#include "app/AppCore.h"
#include "app/CommandLine.h"
#include "app/Kestrelmoor.h"

#include <cstdio>

wxIMPLEMENT_APP_NO_MAIN(Kestrelmoor);

int main(int argc, char** argv)
{
    // --help and --version answer before the toolkit starts, so they work without a display.
    std::vector<wxString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(wxString::FromUTF8(argv[i]));
    const CommandLine cmd = CommandLine::Parse(args);
    if (cmd.help) {
        std::fputs(CommandLine::Usage().utf8_str().data(), stdout);
        return 0;
    }
    if (cmd.version) {
        std::printf("Kestrelmoor %s\n", AppCore::VersionText().utf8_str().data());
        return 0;
    }
    return wxEntry(argc, argv);
}
