#pragma once
// Keeps the desktop indexer told of the current folder's tags (search/TrackerTags), from a
// thread of its own: when the folder is chosen, and then whenever its database has changed,
// looked at every few seconds. Files the indexer has not reached yet (a file just imported)
// are tried again for a few minutes. Nothing of it is shown: the indexer is a convenience for
// other desktop tools, and the program works the same without one.
#include <wx/string.h>

#include <memory>

class IndexerTags
{
public:
    IndexerTags();
    // Ends the thread, cancelling a call to the indexer in progress; a call that does not end
    // within two seconds (a hung indexer) is left to end on its own.
    ~IndexerTags();
    IndexerTags(const IndexerTags&) = delete;
    IndexerTags& operator=(const IndexerTags&) = delete;

    // The folder (its directory, ending with "/", and its database) to follow from now on;
    // an empty path follows none.
    void setFolder(const wxString& folderPath, const wxString& databasePath);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
