/*
 * Turns the program's arguments into a CommandLine request, and back again. Parse walks the
 * arguments once. Plain options set flags. A tag-file or script command takes every remaining
 * argument as its own and returns at once. Otherwise the first other argument (or the one after
 * "--") becomes the folder, and the rest become paths. ParseBytes converts raw bytes through
 * PathBytes, calls Parse, then checks that each file argument's bytes round-trip, finding them by
 * position because files are always the trailing arguments. ToHandOverArguments rebuilds arguments
 * that Parse reads back, with relative paths made absolute.
 */
#include "app/CommandLine.h"

#include "platform/PathBytes.h"
#include <wx/translation.h>

#include <wx/intl.h>

CommandLine CommandLine::Parse(const std::vector<wxString>& args)
{
    CommandLine cmd;
    // i lives outside the loop so that after a break it still marks the first argument that is not
    // an option, used below.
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
            // args.size() - i counts the option itself plus what follows it, so 3 means exactly a
            // folder id and a file: ["--export-tags", "7", "t.json"] at i = 0 gives 3, and one
            // more argument gives 4 and an error.
            if (args.size() - i != 3) {
                cmd.error = a + _(" needs a folder id and a file name, and nothing after them");
                return cmd;
            }
            cmd.hasFolder = true;
            cmd.folderArgument = args[i + 1];
            cmd.tagFilePath = args[i + 2];
            return cmd;
        }
        else if (a == "--null")
            cmd.nullSeparated = true;
        else if (a == "--list" || a == "--tags" || a == "--tag" || a == "--untag" || a == "--describe") {
            // What follows is the command's own, whatever it looks like (a query may start
            // with "-"), except a --null right after --list.
            std::vector<wxString> rest(args.begin() + i + 1, args.end());
            // Only --list takes --null at this spot; for the other commands a "--null" here is
            // read as the folder argument.
            if (a == "--list" && !rest.empty() && rest.front() == "--null") {
                cmd.nullSeparated = true;
                rest.erase(rest.begin());
            }
            cmd.script = a == "--list"   ? Script::List
                       : a == "--tags"   ? Script::Tags
                       : a == "--tag"    ? Script::Tag
                       : a == "--untag"  ? Script::Untag
                                         : Script::Describe;
            const bool withFiles = cmd.script == Script::Tag || cmd.script == Script::Untag || cmd.script == Script::Describe;
            // Every command needs a folder id. --tags takes exactly one argument. --tag, --untag
            // and --describe need a folder, a text and at least one file, so three or more. --list
            // accepts a folder alone.
            if (rest.empty() || (cmd.script == Script::Tags && rest.size() != 1) || (withFiles && rest.size() < 3)) {
                cmd.error = a + (cmd.script == Script::List       ? _(" needs a folder id (and a query)")
                                 : cmd.script == Script::Tags     ? _(" needs a folder id, and nothing after it")
                                 : cmd.script == Script::Describe ? _(" needs a folder id, a text and at least one file")
                                                                  : _(" needs a folder id, a tag and at least one file"));
                return cmd;
            }
            cmd.hasFolder = true;
            cmd.folderArgument = rest[0];
            if (cmd.script == Script::List) {
                // Query words are joined by single blanks: rest ["7", "tag:a", "-b"] gives folder
                // "7" and query "tag:a -b".
                for (size_t q = 1; q < rest.size(); ++q)
                    cmd.query += (q > 1 ? " " : "") + rest[q];
            } else if (withFiles) {
                cmd.scriptText = rest[1];
                cmd.paths.assign(rest.begin() + 2, rest.end());
            }
            return cmd;
        }
        else if (a == "--") {
            // Steps past "--" so that the next argument is taken as the folder even when it starts
            // with "-".
            ++i;
            break;
        } else
            break;
    }
    // The first argument that is not an option ends option parsing. It is the folder id, and
    // everything after it is a path, even names such as "--help". With nothing left, hasFolder
    // stays false.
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
    // Placed before "--", because Parse reads options only before it.
    if (quickNote)
        args.push_back("--quick-note");
    // Parse sets paths only together with hasFolder, so without a folder nothing else needs
    // handing over.
    if (!hasFolder)
        return args;
    args.push_back("--"); // the folder argument may look like an option
    args.push_back(folderArgument);
    // base gets exactly one trailing "/": "/home/u" and "a.txt" give "/home/u/a.txt". Paths
    // already starting with "/" pass unchanged.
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
    // A script's files are all or nothing: the first name whose bytes do not round-trip becomes
    // the error. For --list and --tags, paths is empty and nothing is checked.
    if (cmd.script != Script::None) {
        // The files of --tag, --untag and --describe are the last arguments.
        const size_t first = args.size() - cmd.paths.size();
        // Skipped when Parse already set an error, so its message is kept. Only the first unusable
        // file is named.
        for (size_t i = 0; i < cmd.paths.size() && cmd.error.empty(); ++i)
            if (!PathBytes::RoundTrips(args[first + i]))
                cmd.error = wxString::Format(_("the file name %s cannot be used"), cmd.paths[i]);
        return cmd;
    }
    if (cmd.tagFile != TagFile::None) {
        // After a successful parse the tag file is always the last argument. tagFile is only set
        // when an argument exists, so back() has something to read.
        if (cmd.error.empty() && !PathBytes::RoundTrips(args.back()))
            cmd.error = _("the file name ") + cmd.tagFilePath + _(" cannot be used");
        return cmd;
    }
    // Parse keeps the order, so the paths are the last arguments.
    const size_t first = args.size() - cmd.paths.size();
    std::vector<wxString> usable;
    for (size_t i = 0; i < cmd.paths.size(); ++i) {
        // Unlike scripts, an import is not refused as a whole: usable files go ahead, and the
        // others are kept in unusablePaths so that they can be reported.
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
           "       kestrelmoor --list [--null] FOLDER-ID [QUERY]\n"
           "       kestrelmoor --tags FOLDER-ID\n"
           "       kestrelmoor --tag|--untag FOLDER-ID TAG FILE...\n"
           "       kestrelmoor --describe FOLDER-ID TEXT FILE...\n"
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
           "  --list          print the paths of the folder's files that match QUERY (all\n"
           "                  files without one), one per line, or ended by NUL with --null;\n"
           "                  exit status 0 with matches, 1 without, 2 for a query or\n"
           "                  folder that is not right. QUERY is what the search box takes:\n"
           "                  words, \"a phrase\", -word, tag:NAME, untagged, type:pdf,\n"
           "                  size>10M, modified>2025-01-01, modified:today, OR, NOT, ( )\n"
           "  --tags          print each tag of the folder and how many files carry it\n"
           "  --tag, --untag  add the tag to the files of the folder, or take it off\n"
           "  --describe      set the description of the files of the folder\n"
           "  --help          show this text\n"
           "  --version       show the version\n");
}
