#include "filelist/IconCache.h"

#include "filelist/FolderModel.h"
#include "platform/FileIcons.h"
#include "platform/Resources.h"

#include <wx/listctrl.h>

IconCache::IconCache(wxListCtrl* list)
    : m_list(list), m_scale(FileIcons::iconScale(list->GetContentScaleFactor())),
      m_images(new wxImageList(16, 16, true, 1))
{
    // Images are 16 logical pixels; at scale 2 they hold 32x32 pixels marked for that scale,
    // which the list draws at the screen's resolution.
    const int size = 16 * m_scale;
    for (const wxString name : {"uparrow", "downarrow"}) {
        wxImage image = m_scale >= 2 && HasResource(name + "_2x") ? LoadImageResource(name + "_2x")
                                                                  : LoadImageResource(name);
        if (image.IsOk()) {
            if (image.GetWidth() > size || image.GetHeight() > size)
                image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
            if (image.GetWidth() != size || image.GetHeight() != size)
                image.Resize(wxSize(size, size), wxPoint((size - image.GetWidth()) / 2, (size - image.GetHeight()) / 2),
                             255, 255, 255);
        } else {
            image = wxImage(size, size);
        }
        m_images->Add(wxBitmap(image, -1, m_scale));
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
    const wxBitmap icon = FileIcons::smallIconForExtension(key, m_scale);
    if (icon.IsOk())
        index = m_images->Add(icon);
    m_indexByExtension[key] = index;
    return index;
}
