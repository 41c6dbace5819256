#pragma once
#include <wx/string.h>

#include <vector>

// What the command line asks for: [options] [folder id [path ...]].
// Options are only recognised before the first other argument, so a dropped file
// that happens to be called "--help" is still a file.
struct CommandLine
{
    bool help = false;
    bool version = false;
    bool quickNote = false;           // --quick-note: only the quick-note dialog
    bool hasFolder = false;
    wxString folderArgument;          // read with strtol rules by the start-up
    std::vector<wxString> paths;      // files to import into that folder

    // `args` without the program name.
    static CommandLine Parse(const std::vector<wxString>& args);
    static wxString Usage();
};
