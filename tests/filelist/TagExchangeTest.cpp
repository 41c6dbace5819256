// A folder's tags as a JSON file and back: everything comes back after the database is lost,
// a read-back only adds, names that are no plain file name are passed over, and a file that is
// not a tag file stores nothing.
#include "filelist/TagExchange.h"

#include "platform/PathBytes.h"
#include "platform/FileAttributes.h"
#include "storage/Connection.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "tagging/AttributeMirror.h"
#include "tagging/TagResults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace {

// Converts to a UTF-8 std::string so map keys and gtest output are plain bytes.
std::string s(const wxString& w) { return w.utf8_string(); }

// A document's description and comma-joined tags, compared as a pair so whole folder states can be
// checked with one EXPECT_EQ.
struct Row
{
    std::string description;
    std::string tags;
    bool operator==(const Row& o) const { return description == o.description && tags == o.tags; }
};

class TagExchangeTest : public ::testing::Test
{
protected:
    TestWorkspace ws;
    ReportRecorder reports;

    // A file of the folder (named by its bytes) with its row.
    int addFile(const std::string& nameBytes, const wxString& description = {}, const wxString& tags = {})
    {
        // The name is joined as raw bytes through PathBytes so names that are not valid UTF-8 can
        // be created; each file holds one byte.
        std::ofstream(PathBytes::ToBytes(ws.folderPath()) + nameBytes) << "x";
        return addRow(PathBytes::FromBytes(nameBytes), description, tags);
    }
    int addRow(const wxString& name, const wxString& description, const wxString& tags)
    {
        // Inserted with id 0; the id read back afterwards is the one insert assigns, and tag
        // results are applied only when tags are given.
        DocumentDO doc(0, name, description, wxString());
        DocumentDAOBase::insert(doc, TestFolderDb());
        if (!tags.empty()) {
            TagDialogResults r;
            r.docId = doc.getId();
            r.newTags = tags;
            r.description = description;
            applyTagResults(TestFolder(), r);
        }
        return doc.getId();
    }
    std::map<std::string, Row> rows()
    {
        // Keyed by file name, so comparisons ignore row order and ids.
        std::map<std::string, Row> all;
        for (const DocumentDO& d : DocumentDAOBase::findAll(TestFolderDb()))
            all[s(d.getName())] = Row{s(d.getDescription()), s(d.getTags())};
        return all;
    }
    // Counts distinct tags in the database, not tag links.
    size_t tagCount() { return TagDAO::findByAll(TestFolderDb()).size(); }
    void exec(const char* sql)
    {
        // Raw SQL on its own Connection, used to wipe tables as if the database had been lost.
        Connection c(TestFolderDb());
        c.db().ExecuteUpdate(sql);
    }
    std::string exported()
    {
        Connection c(TestFolderDb());
        // Each helper opens its own Connection to the folder database for the one call.
        return exportTags(c.db());
    }
    TagImportResult import(const std::string& json)
    {
        Connection c(TestFolderDb());
        return importTags(json, ws.folderPath(), c.db());
    }
    // A valid file's opening up to the files array; tests append entries and the closing "]}".
    std::string header() { return R"({"format": "kestrelmoor-tags", "version": 1, "files": [)"; }
};

} // namespace

TEST_F(TagExchangeTest, RoundTripThroughAFileBringsBackEveryTagAndDescription)
{
    addFile("plain.txt", "A plain one", "alpha,Beta");
    // Quotes, backslashes, a tab, a newline and non-ASCII characters in a name and description
    // check escaping both ways.
    addFile("quote \" back\\slash\ttab\nnewline ü €.txt", "Line one\nline \"two\"", wxString::FromUTF8("Zeta,ü"));
    // Raw bytes in the name check that export keeps names that are not UTF-8 text.
    addFile("not utf-8 \xff\xfe.bin", "raw bytes", "alpha");
    // A row without tags or description must come back too.
    addFile("untagged.txt");
    const std::map<std::string, Row> before = rows();
    ASSERT_EQ(before.size(), 4u);

    const wxString file = ws.dir().file("tags.json");
    wxString error;
    ASSERT_TRUE(exportTagsToFile(TestFolderDb(), file, error)) << s(error);
    // Complete and alone: no temporary left beside it.
    wxArrayString beside;
    // The pattern "tags.json*" also matches any temporary named after the target file.
    wxDir::GetAllFiles(ws.dir().path(), &beside, "tags.json*", wxDIR_FILES);
    EXPECT_EQ(beside.size(), 1u);

    // Clearing all three tables stands in for a lost database.
    exec("DELETE FROM tag_doc; DELETE FROM tag; DELETE FROM document;");
    ASSERT_TRUE(rows().empty());
    const TagImportResult result = importTagsFromFile(ws.folderPath(), TestFolderDb(), file);
    ASSERT_TRUE(result.ok) << s(result.error);
    // Every exported name, including the raw-byte one, is accepted on import.
    EXPECT_EQ(result.skippedNames, 0);
    EXPECT_EQ(rows(), before);
    // Four tags: alpha (shared by two files), Beta, Zeta and ü.
    EXPECT_EQ(tagCount(), 4u);
    // Read again: nothing doubles.
    EXPECT_TRUE(importTagsFromFile(ws.folderPath(), TestFolderDb(), file).ok);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(tagCount(), 4u);
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(TagExchangeTest, ImportOnlyAddsAndMakesRowsForFilesThatHaveNone)
{
    addFile("described.txt", "mine", "keep");
    addFile("bare.txt");
    addFile("absent-from-json.txt", "stays", "stays");
    // On disk but without a row, so the import must create one.
    std::ofstream(PathBytes::ToBytes(ws.folderPath()) + "no-row-yet.txt") << "x";

    // described.txt keeps "mine" and the empty second entry removes nothing; bare.txt had no
    // description and takes one; "  padded  " is trimmed while "" and "a,b" are dropped; gone.txt
    // matches no file.
    const TagImportResult result = import(header() + R"(
        {"name": "described.txt", "description": "theirs", "tags": ["new", "keep"]},
        {"name": "described.txt", "description": "", "tags": []},
        {"name": "bare.txt", "description": "now described", "tags": ["  padded  ", "", "a,b"]},
        {"name": "no-row-yet.txt", "tags": ["found"]},
        {"name": "gone.txt", "description": "nothing to match", "tags": ["ghost"]}]})");
    ASSERT_TRUE(result.ok) << s(result.error);
    EXPECT_EQ(result.unmatchedNames, 1);

    const std::map<std::string, Row> expected = {
        {"described.txt", {"mine", "keep,new"}},
        {"bare.txt", {"now described", "padded"}},
        {"absent-from-json.txt", {"stays", "stays"}},
        {"no-row-yet.txt", {"", "found"}},
    };
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(tagCount(), 5u); // keep, stays, new, padded, found; no "ghost"
}

TEST_F(TagExchangeTest, NamesThatAreNoPlainFileNameAreSkipped)
{
    // Files that a path or look-alike name would reach if it were taken as it stands.
    addFile("target.txt");
    // Sits one level above the folder, where "../outside.txt" would point.
    std::ofstream(PathBytes::ToBytes(ws.dir().path()) + "/outside.txt") << "x";
    ::mkdir((PathBytes::ToBytes(ws.folderPath()) + "sub").c_str(), 0755);
    std::ofstream(PathBytes::ToBytes(ws.folderPath()) + "sub/inner.txt") << "x";

    // Nine entries here are not plain names and go to skippedNames, including the two built from
    // escaped surrogate pairs; only the last is stored.
    const TagImportResult result = import(header() + R"(
        {"name": "../outside.txt", "tags": ["bad"]},
        {"name": "sub/inner.txt", "tags": ["bad"]},
        {"name": "/etc/passwd", "tags": ["bad"]},
        {"name": ".", "tags": ["bad"]},
        {"name": "..", "tags": ["bad"]},
        {"name": "", "tags": ["bad"]},
        {"name": "nul\u0000.txt", "tags": ["bad"]},
        {"name": "\udbc0\udc2e\udbc0\udc2e", "tags": ["bad"]},
        {"name": "target\udbc0\udc2ftxt", "tags": ["bad"]},
        {"name": "target.txt", "tags": ["good"]}]})");
    ASSERT_TRUE(result.ok) << s(result.error);
    EXPECT_EQ(result.skippedNames, 9);
    const std::map<std::string, Row> expected = {{"target.txt", {"", "good"}}};
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(tagCount(), 1u);
}

TEST_F(TagExchangeTest, MalformedOrForeignFilesStoreNothing)
{
    addFile("a.txt", "", "old");
    const std::map<std::string, Row> before = rows();
    const std::string h = header();
    // Empty, truncated, wrong top level, no files, a foreign format, version 2, a non-object
    // entry, a non-string tag, a null description, trailing text, an unclosed array, an invalid
    // byte, a lone surrogate, a bad escape, a raw tab, and 10000 levels of nesting.
    const std::vector<std::string> bad = {
        "",
        "{",
        "[]",
        "not json",
        R"({"format": "kestrelmoor-tags", "version": 1})",
        R"({"format": "something-else", "version": 1, "files": []})",
        R"({"format": "kestrelmoor-tags", "version": 2, "files": []})",
        h + R"({"name": "a.txt", "tags": ["new"]}, 5]})",
        h + R"({"name": "a.txt", "tags": ["new", 7]}]})",
        h + R"({"name": "a.txt", "description": null}]})",
        h + R"({"name": "a.txt", "tags": ["new"]}]} trailing)",
        h + R"({"name": "a.txt", "tags": ["new"]})",
        h + "{\"name\": \"a.txt\", \"tags\": [\"n\xff\"]}]}",
        h + R"({"name": "a.txt", "tags": ["\ud800"]}]})",
        h + R"({"name": "a.txt", "tags": ["\x"]}]})",
        h + "{\"name\": \"a\ttab.txt\"}]}",
        h + std::string(10000, '[') + std::string(10000, ']') + "]}",
    };
    for (const std::string& json : bad) {
        const TagImportResult result = import(json);
        EXPECT_FALSE(result.ok) << json.substr(0, 120);
        EXPECT_FALSE(result.error.empty()) << json.substr(0, 120);
        // The error is a single line so it can be shown as one message.
        EXPECT_EQ(result.error.Find('\n'), wxNOT_FOUND) << s(result.error);
    }
    // After all these failures the rows and the single tag are unchanged, so nothing is stored
    // partway.
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(tagCount(), 1u);

    // A file that is not there, or a directory, is reported the same way.
    EXPECT_FALSE(importTagsFromFile(ws.folderPath(), TestFolderDb(), ws.dir().file("none.json")).ok);
    EXPECT_FALSE(importTagsFromFile(ws.folderPath(), TestFolderDb(), ws.dir().path()).ok);
}

// What an import adds reaches the files' attributes too, and a file without a row keeps what
// its attributes carried, as a load would have given it.
TEST_F(TagExchangeTest, ImportedTagsAreWrittenOntoTheFiles)
{
    const wxString probe = ws.folderPath() + "carried.txt";
    std::ofstream(PathBytes::ToBytes(probe)) << "x";
    // Skipped where user extended attributes cannot be written.
    if (FileAttributes::write(probe, FileAttributes::kTags, "fromfile") != FileAttributes::Outcome::Done)
        GTEST_SKIP() << "the test directory keeps no user extended attributes";
    addFile("tagged.txt", "", "old");

    const TagImportResult result = import(header() + R"(
        {"name": "carried.txt", "description": "d", "tags": ["json"]},
        {"name": "tagged.txt", "tags": ["json"]}]})");
    ASSERT_TRUE(result.ok) << s(result.error);
    // Both files count as changed: carried.txt gained a row and tags, and tagged.txt gained
    // "json".
    EXPECT_EQ(result.changedDocuments, 2);
    // carried.txt keeps "fromfile" from its attribute, as a load would have given it, and adds
    // "json".
    const std::map<std::string, Row> expected = {{"carried.txt", {"d", "fromfile,json"}}, {"tagged.txt", {"", "json,old"}}};
    EXPECT_EQ(rows(), expected);
    for (const auto& [name, row] : expected) {
        std::optional<wxString> tags, comment;
        FileAttributes::readTagsAndComment(ws.folderPath() + name, tags, comment);
        // The written attribute lists both tags, and the comment matches the stored description.
        EXPECT_EQ(attributeTagNames(tags.value_or("")).size(), 2u) << name;
        EXPECT_EQ(s(comment.value_or("")), row.description) << name;
    }
}
