#include "filelist/IconCache.h"

#include "filelist/FolderModel.h"
#include "platform/FileIcons.h"
#include "platform/Resources.h"

#include <wx/listctrl.h>

IconCache::IconCache(wxListCtrl* list) : m_list(list), m_images(new wxImageList(16, 16, true, 1))
{
    for (const char* name : {"uparrow", "downarrow"}) {
        wxImage image = LoadImageResource(name);
        if (image.IsOk()) {
            if (image.GetWidth() != 16 || image.GetHeight() != 16)
                image.Resize(wxSize(16, 16), wxPoint((16 - image.GetWidth()) / 2, (16 - image.GetHeight()) / 2), 255, 255, 255);
        } else {
            image = wxImage(16, 16);
        }
        m_images->Add(wxBitmap(image));
    }
    m_list->SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);
}

IconCache::~IconCache()
{
    // The list only borrows the image list; it must not keep a pointer to it.
    if (m_list)
        m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

int IconCache::iconIndexFor(const wxString& path)
{
    // Keyed like the Type column, so that README and LICENSE each get their own icon.
    const wxString key = fileExtension(path);
    auto found = m_indexByExtension.find(key);
    if (found != m_indexByExtension.end())
        return found->second;

    int index = -1;
    const wxBitmap icon = FileIcons::smallIconForExtension(key);
    if (icon.IsOk())
        index = m_images->Add(icon);
    m_indexByExtension[key] = index;
    return index;
}
