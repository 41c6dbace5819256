/*
 * Checks how CommandLine turns argument lists into flags, a folder argument, paths, tag-file and
 * script requests, using one table of cases per test. Parse takes wxString arguments and
 * ParseBytes takes raw byte strings. The hand-over test parses, writes the request back out with
 * ToHandOverArguments against a base directory, then parses that output again to show the request
 * survives the trip. The tag-file and script tests also check that a wrong number of arguments
 * fills error instead of the fields.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, SplitsOptionsFolderAndPaths)
{
    // One row per argument list: the flags expected after parsing, the folder argument text, and
    // how many trailing paths remain.
    struct Case {
        std::vector<wxString> args;
        bool help, version, quickNote, hasFolder;
        wxString folder;
        size_t paths;
    } cases[] = {
        {{}, false, false, false, false, "", 0},
        {{"--help"}, true, false, false, false, "", 0},
        {{"--version"}, false, true, false, false, "", 0},
        {{"--quick-note", "3"}, false, false, true, true, "3", 0},
        {{"12abc"}, false, false, false, true, "12abc", 0},
        {{"5", "/tmp/a", "/tmp/b"}, false, false, false, true, "5", 2},
        // A file called --help after the folder id is a file, not an option.
        {{"5", "--help"}, false, false, false, true, "5", 1},
        {{"--", "--version"}, false, false, false, true, "--version", 0},
    };
    // In these rows the first argument that is not a switch becomes the folder; after it every
    // argument is a path, and a leading "--" makes the next argument the folder even when it looks
    // like a switch.
    for (const Case& c : cases) {
        const CommandLine cmd = CommandLine::Parse(c.args);
        // Labels a failure with the first argument, or "(none)" for the empty list, since
        // c.args[0] cannot be read there.
        SCOPED_TRACE(c.args.empty() ? wxString("(none)").utf8_string() : c.args[0].utf8_string());
        EXPECT_EQ(cmd.help, c.help);
        EXPECT_EQ(cmd.version, c.version);
        EXPECT_EQ(cmd.quickNote, c.quickNote);
        EXPECT_EQ(cmd.hasFolder, c.hasFolder);
        EXPECT_EQ(cmd.folderArgument, c.folder);
        EXPECT_EQ(cmd.paths.size(), c.paths);
    }
}

// A second start hands its request over; the running program, elsewhere, reads the same.
TEST(CommandLine, HandOverArgumentsKeepTheRequestAndMakePathsAbsolute)
{
    // Pairs an argument list with the exact list expected from ToHandOverArguments("/home/u").
    struct Case {
        std::vector<wxString> args;
        std::vector<wxString> handedOver;
    } cases[] = {
        {{}, {}},
        {{"--quick-note"}, {"--quick-note"}},
        {{"--quick-note", "3"}, {"--quick-note", "--", "3"}},
        {{"--", "--version"}, {"--", "--version"}},
        {{"5", "a b.txt", "/abs/c", "../d", "--help"}, {"--", "5", "/home/u/a b.txt", "/abs/c", "/home/u/../d", "/home/u/--help"}},
    };
    for (const Case& c : cases) {
        const CommandLine cmd = CommandLine::Parse(c.args);
        // Worked example from the last row: "5" is the folder and gets "--" before it; "a b.txt",
        // "../d" and "--help" are relative, so each is joined to the base as given ("/home/u/../d"
        // stays unnormalised), while "/abs/c" is kept. With "--quick-note" alone there is no
        // folder and no "--".
        const std::vector<wxString> out = cmd.ToHandOverArguments("/home/u");
        EXPECT_EQ(out, c.handedOver);
        // Parsing the handed-over list must give the same quick-note flag, folder and path count,
        // so the "--" that is added must not change how the folder is read.
        const CommandLine back = CommandLine::Parse(out);
        EXPECT_EQ(back.quickNote, cmd.quickNote);
        EXPECT_EQ(back.hasFolder, cmd.hasFolder);
        EXPECT_EQ(back.folderArgument, cmd.folderArgument);
        EXPECT_EQ(back.paths.size(), cmd.paths.size());
    }
    // With base "/" the path is joined with a single separator: "/x", not "//x".
    EXPECT_EQ(CommandLine::Parse({"1", "x"}).ToHandOverArguments("/"), (std::vector<wxString>{"--", "1", "/x"}));
}

TEST(CommandLine, TagFileOptionsTakeExactlyAFolderAndAFile)
{
    using TagFile = CommandLine::TagFile;
    // A null file marks a row whose expected path is not compared, for the row whose name is not
    // UTF-8 bytes; error rows expect empty strings that are likewise not compared, because c.file
    // is "" rather than null only when the fields are meaningful.
    struct Case {
        std::vector<std::string> args;
        TagFile tagFile;
        const char* folder;
        const char* file;
        bool error;
    } cases[] = {
        {{"--export-tags", "3", "out.json"}, TagFile::Export, "3", "out.json", false},
        {{"--import-tags", "3", "--help"}, TagFile::Import, "3", "--help", false},
        {{"--import-tags", "3"}, TagFile::Import, "", "", true},
        {{"--export-tags"}, TagFile::Export, "", "", true},
        {{"--export-tags", "3", "a.json", "b.json"}, TagFile::Export, "", "", true},
        // Bytes that are not UTF-8 name the file all the same.
        {{"--export-tags", "3", "\xf4\x80\x80\xae\xff.json"}, TagFile::Export, "3", nullptr, false},
        {{"3", "--export-tags"}, TagFile::None, "3", "", false},
    };
    for (const Case& c : cases) {
        const CommandLine cmd = CommandLine::ParseBytes(c.args);
        SCOPED_TRACE(c.args.back());
        // Rows show the tag-file switch needs exactly a folder and one file: one argument too few
        // or too many sets error, and "--help" as the file is taken as a file name.
        EXPECT_TRUE(cmd.tagFile == c.tagFile);
        EXPECT_EQ(!cmd.error.empty(), c.error);
        if (c.file) {
            EXPECT_EQ(cmd.folderArgument, c.folder);
            EXPECT_EQ(cmd.tagFilePath, c.file);
        }
        // A tag-file request never leaves paths; only the row where "--export-tags" comes after
        // the folder (TagFile::None) may have one, as that switch is then just a path.
        EXPECT_TRUE(cmd.paths.empty() || c.tagFile == TagFile::None);
    }
}

TEST(CommandLine, ScriptCommandsTakeAFolderAndTheirOwnArguments)
{
    using Script = CommandLine::Script;
    // text holds the expected query for List rows and the expected scriptText for the other
    // commands; files is the number of paths left over.
    struct Case {
        std::vector<std::string> args;
        Script script;
        const char* folder;
        const char* text; // the query, or the tag or description
        size_t files;
        bool null;
        bool error;
    } cases[] = {
        {{"--list", "3"}, Script::List, "3", "", 0, false, false},
        {{"--list", "3", "tag:a", "-b", "--help"}, Script::List, "3", "tag:a -b --help", 0, false, false},
        {{"--list", "--null", "3", "x"}, Script::List, "3", "x", 0, true, false},
        {{"--null", "--list", "3"}, Script::List, "3", "", 0, true, false},
        {{"--list"}, Script::List, "", "", 0, false, true},
        {{"--tags", "3"}, Script::Tags, "3", "", 0, false, false},
        {{"--tags", "3", "x"}, Script::Tags, "", "", 0, false, true},
        {{"--tag", "3", "work", "a", "-b"}, Script::Tag, "3", "work", 2, false, false},
        {{"--untag", "3", "work"}, Script::Untag, "", "", 0, false, true},
        {{"--describe", "3", "", "a"}, Script::Describe, "3", "", 1, false, false},
        // Bytes that are not UTF-8 name the file all the same.
        {{"--tag", "3", "work", "\xff.txt"}, Script::Tag, "3", "work", 1, false, false},
    };
    // From the rows: "--list" joins every argument after the folder with single spaces into the
    // query, switch-like words included; "--null" may come before or after "--list"; "--tags"
    // accepts nothing after the folder; "--tag", "--untag" and "--describe" need folder, text and
    // at least one file, and the text may be empty.
    for (const Case& c : cases) {
        const CommandLine cmd = CommandLine::ParseBytes(c.args);
        SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
        EXPECT_TRUE(cmd.script == c.script);
        EXPECT_EQ(!cmd.error.empty(), c.error) << cmd.error;
        // On an error row only the command kind and the presence of an error are checked, as the
        // other fields are not expected to hold anything.
        if (c.error)
            continue;
        EXPECT_EQ(cmd.folderArgument, c.folder);
        EXPECT_EQ(c.script == Script::List ? cmd.query : cmd.scriptText, c.text);
        EXPECT_EQ(cmd.paths.size(), c.files);
        EXPECT_EQ(cmd.nullSeparated, c.null);
    }
}
