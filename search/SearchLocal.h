#pragma once
#include "search/Search.h"

// Searches the names and descriptions that the program keeps in a folder's database, the one
// it is made for. Always available. Its answer is never "could not run": database failures
// are reported by the storage layer, and DBError passes through to the caller. Made without a
// database (the window's provider, which never asks it: see matchesInMemory) it finds nothing.
class SearchLocal : public Search
{
public:
    explicit SearchLocal(const wxString& databasePath = wxString()) : m_databasePath(databasePath) {}

    bool isAvailable() override;

    // Files whose name or description contains text, ignoring ASCII case ("%" and "_" act
    // as wildcards). folderPath is not consulted: the database belongs to that folder.
    SearchResult search(const wxString& text, const wxString& folderPath) override;

    // The list searches the names and descriptions it holds (case ignored, the text taken
    // literally) instead of asking the database on every keystroke.
    bool matchesInMemory() const override { return true; }

private:
    wxString m_databasePath;
};
