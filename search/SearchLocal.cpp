#include "search/SearchLocal.h"

#include "storage/DocumentDAOBase.h"

bool SearchLocal::isAvailable()
{
    return true;
}

SearchResult SearchLocal::search(const wxString& text, const wxString& /*folderPath*/)
{
    SearchNames names;
    for (const DocumentDO& doc : DocumentDAOBase::search(text))
        names.insert(nameKey(doc.getName()));
    return names;
}
