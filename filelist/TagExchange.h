#pragma once
// A folder's tags and descriptions as a JSON file, for tools and file systems that drop the
// extended attributes (plain cp, rsync -a, zip, FAT): exported with the files' names and read
// back in by name. Reading back only adds: it never removes a tag, a link or a description.
// Model code; no windows.
//
// The file: {"format": "kestrelmoor-tags", "version": 1,
//            "files": [{"name": "a.txt", "description": "...", "tags": ["x", "y"]}, ...]}
#include <wx/string.h>
#include <wx/wxsqlite3.h>

#include <string>
#include <vector>

// The version that exportTags writes and the newest that importTags reads.
constexpr int kTagExchangeVersion = 1;

// One document of a folder database: its file's name, description and tag names (sorted).
struct FileTags
{
    wxString name;
    wxString description;
    std::vector<wxString> tags;
};

// Every document of the folder database, sorted by name, read in one transaction; throws
// wxSQLite3Exception rather than give part of them.
std::vector<FileTags> readFileTags(wxSQLite3Database& db);

// The JSON text (UTF-8) for every document of the folder database, sorted by name.
std::string exportTags(wxSQLite3Database& db);

struct TagImportResult
{
    bool ok = false;
    wxString error;            // one line, when !ok
    int changedDocuments = 0;  // documents that took a tag or a description
    int skippedNames = 0;      // entries whose name is no plain file name
    int unmatchedNames = 0;    // entries for which the folder has neither a row nor a file
};

// Adds what the JSON text carries to the documents of the folder at folderPath (ending with
// "/") whose database is db, matching entries by file name; a file that is there but has no
// row yet gets one first, as a load would give it. Tags are made as needed, a description is
// set only where the row has none; each changed row's tags text is recomputed. One
// transaction; the files' attributes are written after it is committed. Nothing is stored
// when the text is not a tag file of a known version.
TagImportResult importTags(const std::string& json, const wxString& folderPath, wxSQLite3Database& db);

// The same with files: the export is written to a temporary file beside `file` and renamed
// over it once complete. False with a one-line reason in `error`.
bool exportTagsToFile(const wxString& databasePath, const wxString& file, wxString& error);
TagImportResult importTagsFromFile(const wxString& folderPath, const wxString& databasePath, const wxString& file);
