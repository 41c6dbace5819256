#include "filelist/ListData.h"

#include "platform/TextFold.h"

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

std::string foldedKey(const wxString& text)
{
    if (text.empty())
        return std::string();
    bool ascii = true;
    for (wxUniChar c : text)
        if (!c.IsAscii()) {
            ascii = false;
            break;
        }
    if (ascii) {
        std::string key;
        key.reserve(text.length());
        for (wxUniChar c : text) {
            char ch = static_cast<char>(c.GetValue());
            if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<char>(ch - 'A' + 'a');
            key.push_back(ch);
        }
        return key;
    }
    return foldCase(text);
}
