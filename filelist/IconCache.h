#pragma once
#include <wx/imaglist.h>

#include <map>
#include <memory>

class wxListCtrl;

// The list's small image list: the two sort arrows at 0 and 1, then one icon per file
// extension as fileExtension() gives it (case kept: "PDF" and "pdf" are two keys), fetched once,
// at the list's scale factor when it is made.
class IconCache
{
public:
    enum { UpArrow = 0, DownArrow = 1 };

    explicit IconCache(wxListCtrl* list);
    ~IconCache();

    // The image index for the file at path; -1 when the desktop has no icon for it.
    int iconIndexFor(const wxString& path);

private:
    wxListCtrl* m_list;
    int m_scale; // the whole scale factor the images are made for
    std::unique_ptr<wxImageList> m_images;
    std::map<wxString, int> m_indexByExtension;
};
