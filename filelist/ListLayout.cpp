#include "filelist/ListLayout.h"

#include "storage/Connection.h"
#include "storage/DBNotFound.h"
#include "storage/PrefDAO.h"
#include "storage/StorageContext.h"

#include <wx/tokenzr.h>

#include <algorithm>
#include <cstdio>

wxString ListLayout::Encode() const
{
    wxString text = wxString::Format("sort=%d;asc=%d", sortColumn, ascending ? 1 : 0);
    for (const auto& [column, width] : userWidths)
        text << wxString::Format(";w%d=%d", column, width);
    return text;
}

ListLayout ListLayout::Decode(const wxString& text)
{
    ListLayout layout;
    wxStringTokenizer pieces(text, ";");
    while (pieces.HasMoreTokens()) {
        const wxString piece = pieces.GetNextToken();
        const wxString key = piece.BeforeFirst('=');
        long value = 0;
        if (!piece.Contains("=") || !piece.AfterFirst('=').ToLong(&value))
            continue;
        long column = 0;
        if (key == "sort" && value >= 0 && value < 100)
            layout.sortColumn = static_cast<int>(value);
        else if (key == "asc")
            layout.ascending = value != 0;
        else if (key.StartsWith("w") && key.Mid(1).ToLong(&column) && column >= 0 && column < 100 && value > 0
                 && value < 100000)
            layout.userWidths[static_cast<int>(column)] = static_cast<int>(value);
    }
    return layout;
}

wxString ListLayout::PrefKey(int folderId)
{
    return wxString::Format("listLayout.%d", folderId);
}

ListLayout ListLayout::Load(int folderId)
{
    if (StorageContext::appDatabasePath().empty())
        return ListLayout();
    try {
        Connection conn(StorageContext::appDatabasePath());
        return Decode(PrefDAO::findByPrimaryKey(PrefKey(folderId), conn.db()).getValue());
    } catch (const DBNotFound&) {
    } catch (const wxSQLite3Exception&) {
    }
    return ListLayout();
}

bool ListLayout::Save(int folderId, const ListLayout& layout)
{
    if (StorageContext::appDatabasePath().empty())
        return false;
    try {
        Connection conn(StorageContext::appDatabasePath());
        PrefDAO::setValue(PrefKey(folderId), layout.Encode(), conn.db());
        return true;
    } catch (...) {
        std::fprintf(stderr, "Kestrelmoor: the list layout could not be saved\n");
        return false;
    }
}

std::vector<int> FitColumnWidths(const std::vector<int>& contentWidths, const std::map<int, int>& userWidths,
                                 int stretchColumn, int available, int minStretch)
{
    std::vector<int> widths(contentWidths);
    int others = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
        auto user = userWidths.find(static_cast<int>(c));
        if (user != userWidths.end())
            widths[c] = user->second;
        if (static_cast<int>(c) != stretchColumn)
            others += widths[c];
    }
    if (stretchColumn >= 0 && stretchColumn < static_cast<int>(widths.size())
        && userWidths.count(stretchColumn) == 0)
        widths[stretchColumn] = std::max(minStretch, available - others);
    return widths;
}
