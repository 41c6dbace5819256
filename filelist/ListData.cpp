#include "filelist/ListData.h"

#include <utility>

ListData::ListData(int docId, int imageIndex, const wxString& name, const wxString& description,
                   const wxString& sizeText, std::uint64_t size, const wxString& typeText,
                   const wxString& dateText, const wxDateTime& modified, const wxString& tags)
    : docId(docId), imageIndex(imageIndex), name(name), description(description), sizeText(sizeText),
      size(size), typeText(typeText), dateText(dateText), modified(modified), tags(tags)
{
}

void ListData::swap(ListData& other) noexcept
{
    std::swap(docId, other.docId);
    std::swap(imageIndex, other.imageIndex);
    name.swap(other.name);
    description.swap(other.description);
    sizeText.swap(other.sizeText);
    std::swap(size, other.size);
    typeText.swap(other.typeText);
    dateText.swap(other.dateText);
    std::swap(modified, other.modified);
    tags.swap(other.tags);
}
