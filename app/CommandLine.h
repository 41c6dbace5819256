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

    // The request as arguments that Parse reads back to the same request (help and version
    // aside), with every relative path taken from `workingDirectory`: what a second start
    // hands to the running program, whose working directory is another.
    std::vector<wxString> ToHandOverArguments(const wxString& workingDirectory) const;
    static wxString Usage();
};
