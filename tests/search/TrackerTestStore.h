#pragma once
#include <wx/string.h>

#include <vector>

// An in-memory Tracker store with the Nepomuk ontology, filled the way the file miner fills
// its own: one nfo:FileDataObject per file (nie:url from the path, nfo:fileName), and for a
// file with content a document resource stored as that file, holding nie:plainTextContent.
class TrackerTestStore
{
public:
    struct File
    {
        wxString path;    // absolute
        wxString content; // empty: none extracted
    };

    // ontologyDir: a directory of .ontology files to use instead of Nepomuk.
    explicit TrackerTestStore(const wxString& ontologyDir = wxString());
    ~TrackerTestStore();
    TrackerTestStore(const TrackerTestStore&) = delete;
    TrackerTestStore& operator=(const TrackerTestStore&) = delete;

    // Adds the files in one batch; false (with the reason on stderr) when the store refuses.
    bool add(const std::vector<File>& files);

    // The TrackerSparqlConnection*, for SearchTracker::forConnection.
    void* connection() const { return m_connection; }

private:
    void* m_connection = nullptr;
};
