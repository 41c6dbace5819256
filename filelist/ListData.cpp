#include "filelist/ListData.h"

#include <utility>

void ListData::swap(ListData& other) noexcept
{
    std::swap(docId, other.docId);
    std::swap(imageIndex, other.imageIndex);
    std::swap(kind, other.kind);
    name.swap(other.name);
    description.swap(other.description);
    std::swap(size, other.size);
    std::swap(modified, other.modified);
    tags.swap(other.tags);
    nameKey.swap(other.nameKey);
    descriptionKey.swap(other.descriptionKey);
}
