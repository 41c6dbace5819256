/*
 * Searches the folder database, collecting each matching document's name key; with no database
 * path the result is an empty set.
 */
#include "search/SearchLocal.h"

#include "storage/DocumentDAOBase.h"

bool SearchLocal::isAvailable()
{
    return true;
}

SearchResult SearchLocal::search(const wxString& text, const wxString& /*folderPath*/)
{
    SearchNames names;
    if (m_databasePath.empty())
        return names;
    for (const DocumentDO& doc : DocumentDAOBase::search(text, m_databasePath))
        names.insert(nameKey(doc.getName()));
    return names;
}
