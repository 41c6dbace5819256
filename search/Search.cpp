/*
 * Base provider members: the lowered name key, and a search that answers at once, with no value
 * when already cancelled.
 */
#include "search/Search.h"

Search::~Search() = default;

wxString Search::nameKey(const wxString& fileName)
{
    return fileName.Lower();
}

void Search::searchInBackground(const wxString& text, const wxString& folderPath, SearchCancel cancel,
                                std::function<void(SearchResult)> answered)
{
    answered(cancel && *cancel ? std::nullopt : search(text, folderPath));
}
