#include "filelist/ListData.h"

ListData::ListData(int docId, int imageIndex, const wxString& name, const wxString& description,
                   const wxString& sizeText, std::uint64_t size, const wxString& typeText,
                   const wxString& dateText, const wxDateTime& modified, const wxString& tags)
    : docId(docId), imageIndex(imageIndex), name(name), description(description), sizeText(sizeText),
      size(size), typeText(typeText), dateText(dateText), modified(modified), tags(tags)
{
}
