#pragma once
// How the file list of one managed folder is laid out by its user: the sort column and
// direction, and the widths of the columns the user dragged. Kept per folder in app.dat's
// pref table (key "listLayout.<folder id>"), so a folder opens as it was left.
#include <wx/string.h>

#include <map>
#include <vector>

struct ListLayout
{
    int sortColumn = 0;
    bool ascending = true;
    std::map<int, int> userWidths; // column -> width in pixels

    // "sort=3;asc=0;w1=120" and back; unknown or broken pieces are ignored.
    wxString Encode() const;
    static ListLayout Decode(const wxString& text);

    static wxString PrefKey(int folderId);
    // The stored layout of the folder, the default one when none is stored or app.dat
    // cannot be read.
    static ListLayout Load(int folderId);
    // False when app.dat could not be written (the layout is a comfort, not data).
    static bool Save(int folderId, const ListLayout& layout);
};

// Column widths for a list `available` pixels wide. A width the user set stays. The
// `stretchColumn` (the names), unless the user set it, gets the width its content needs first,
// up to `stretchShare` of the list (never less than `minStretch`); the other columns get their
// content's width from what is left, shrunk in proportion (never below their `minWidths`, the
// header's width) when it is not enough, and are then cut with "…". Room that is over goes to
// the stretch column.
std::vector<int> FitColumnWidths(const std::vector<int>& contentWidths, const std::vector<int>& minWidths,
                                 const std::map<int, int>& userWidths, int stretchColumn, int available,
                                 int minStretch, double stretchShare = 0.5);
