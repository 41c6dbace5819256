#include "search/Search.h"

Search::~Search() = default;

wxString Search::nameKey(const wxString& fileName)
{
    return fileName.Lower();
}
