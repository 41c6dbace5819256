#pragma once
#include <wx/string.h>

#include <string>
#include <vector>

// What the command line asks for: [options] [folder id [path ...]].
// Options are only recognised before the first other argument, so a dropped file
// that happens to be called "--help" is still a file.
struct CommandLine
{
    bool help = false;
    bool version = false;
    bool quickNote = false;           // --quick-note: only the quick-note dialog
    // --export-tags / --import-tags FOLDER-ID FILE: the folder's tags as a JSON file; no window.
    enum class TagFile { None, Export, Import };
    TagFile tagFile = TagFile::None;
    wxString tagFilePath;
    // Commands for scripts, on a folder's files; no window, no display needed:
    // --list [--null] FOLDER-ID [QUERY...], --tags FOLDER-ID, --tag / --untag FOLDER-ID TAG FILE...,
    // --describe FOLDER-ID TEXT FILE...
    enum class Script { None, List, Tags, Tag, Untag, Describe };
    Script script = Script::None;
    bool nullSeparated = false;       // --null: --list ends each path with a NUL, not a newline
    wxString query;                   // --list: the query (its words joined by blanks)
    wxString scriptText;              // --tag, --untag: the tag; --describe: the description
    // What is wrong with the arguments (one line), empty when nothing is.
    wxString error;
    bool hasFolder = false;
    wxString folderArgument;          // read with strtol rules by the start-up
    std::vector<wxString> paths;      // files to import into that folder
    // Paths whose bytes no text stands for exactly (they would reach the disk as another
    // name); they are not imported, and the user is told.
    std::vector<wxString> unusablePaths;

    // `args` without the program name.
    static CommandLine Parse(const std::vector<wxString>& args);

    // The request as arguments that Parse reads back to the same request (help and version
    // aside), with every relative path taken from `workingDirectory`: what a second start
    // hands to the running program, whose working directory is another.
    std::vector<wxString> ToHandOverArguments(const wxString& workingDirectory) const;
    // The same from the bytes the program was given: paths keep their bytes whatever the
    // locale, so a file whose name is not valid UTF-8 is found all the same.
    static CommandLine ParseBytes(const std::vector<std::string>& args);
    static wxString Usage();
};
