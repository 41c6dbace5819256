#include "app/CommandLine.h"

#include "platform/PathBytes.h"
#include <wx/translation.h>

CommandLine CommandLine::Parse(const std::vector<wxString>& args)
{
    CommandLine cmd;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const wxString& a = args[i];
        if (a == "--help" || a == "-h")
            cmd.help = true;
        else if (a == "--version")
            cmd.version = true;
        else if (a == "--quick-note")
            cmd.quickNote = true;
        else if (a == "--export-tags" || a == "--import-tags") {
            // Exactly a folder id and a file follow, whatever they look like.
            cmd.tagFile = a == "--export-tags" ? TagFile::Export : TagFile::Import;
            if (args.size() - i != 3) {
                cmd.error = a + _(" needs a folder id and a file name, and nothing after them");
                return cmd;
            }
            cmd.hasFolder = true;
            cmd.folderArgument = args[i + 1];
            cmd.tagFilePath = args[i + 2];
            return cmd;
        }
        else if (a == "--") {
            ++i;
            break;
        } else
            break;
    }
    if (i < args.size()) {
        cmd.hasFolder = true;
        cmd.folderArgument = args[i++];
        cmd.paths.assign(args.begin() + i, args.end());
    }
    return cmd;
}

std::vector<wxString> CommandLine::ToHandOverArguments(const wxString& workingDirectory) const
{
    std::vector<wxString> args;
    if (quickNote)
        args.push_back("--quick-note");
    if (!hasFolder)
        return args;
    args.push_back("--"); // the folder argument may look like an option
    args.push_back(folderArgument);
    wxString base = workingDirectory;
    if (!base.EndsWith("/"))
        base += "/";
    for (const wxString& path : paths)
        args.push_back(path.StartsWith("/") ? path : base + path);
    return args;
}

CommandLine CommandLine::ParseBytes(const std::vector<std::string>& args)
{
    std::vector<wxString> texts;
    for (const std::string& a : args)
        texts.push_back(PathBytes::FromBytes(a));
    CommandLine cmd = Parse(texts);
    if (cmd.tagFile != TagFile::None) {
        if (cmd.error.empty() && !PathBytes::RoundTrips(args.back()))
            cmd.error = _("the file name ") + cmd.tagFilePath + _(" cannot be used");
        return cmd;
    }
    // Parse keeps the order, so the paths are the last arguments.
    const size_t first = args.size() - cmd.paths.size();
    std::vector<wxString> usable;
    for (size_t i = 0; i < cmd.paths.size(); ++i) {
        if (PathBytes::RoundTrips(args[first + i]))
            usable.push_back(cmd.paths[i]);
        else
            cmd.unusablePaths.push_back(cmd.paths[i]);
    }
    cmd.paths = usable;
    return cmd;
}

wxString CommandLine::Usage()
{
    return _("Usage: kestrelmoor [--quick-note] [FOLDER-ID [FILE...]]\n"
           "       kestrelmoor --export-tags FOLDER-ID FILE.json\n"
           "       kestrelmoor --import-tags FOLDER-ID FILE.json\n"
           "\n"
           "Organise files in managed folders with tags and descriptions.\n"
           "\n"
           "  FOLDER-ID       open the managed folder with this id (as a desktop launcher does)\n"
           "  FOLDER-ID FILE  move the files into that folder (copy them while Ctrl is held)\n"
           "                  and end without opening the main window\n"
           "  --quick-note    only write a quick note into the folder\n"
           "  --export-tags   write the names, descriptions and tags of the folder's files\n"
           "                  to FILE.json (for copies that lose the files' attributes)\n"
           "  --import-tags   add the descriptions and tags of FILE.json to the files of\n"
           "                  the same names in the folder; nothing is removed\n"
           "  --help          show this text\n"
           "  --version       show the version\n");
}
