#pragma once
#include "storage/Connection.h"
#include "storage/StorageContext.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>
#include <wx/string.h>

// Failure output shows texts, not code units.
inline void PrintTo(const wxString& s, std::ostream* os)
{
    *os << '"' << s.utf8_string() << '"';
}

// A temporary program directory with app.dat (registered in StorageContext) and one folder
// database (the test's folder, TestFolder), and every "SQL Error" report recorded instead of printed.
class StorageTest : public testing::Test
{
protected:
    StorageTest()
    {
        StorageContext::setAppDatabasePath(dir.file("app.dat"));
        UseTestFolder(wxString(), dir.file("Work.db"));
    }
    ~StorageTest() override
    {
        StorageContext::setAppDatabasePath(wxString());
        UseTestFolder(wxString(), wxString());
    }

    wxString appPath() const { return dir.file("app.dat"); }
    wxString folderPath() const { return dir.file("Work.db"); }

    // The CREATE statements SQLite keeps for a file, in creation order (its own tables and the
    // automatic key indexes left out).
    static std::vector<wxString> schemaOf(const wxString& path);
    // One column of a query as text, NULL as "<null>".
    static std::vector<wxString> column(const wxString& path, const wxString& sql);
    static int count(const wxString& path, const wxString& sql);

    TempDir dir;
    ReportRecorder reports;
};
