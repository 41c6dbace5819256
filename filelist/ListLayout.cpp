/*
 * Stores a folder's list layout as text in the pref table and fits column widths to the list's
 * width. Encode and Decode turn the layout into "sort=..;asc=..;wN=.." pieces and back. Load and
 * Save open a connection per call and fall back to the default layout, or false, when the database
 * path is empty or a call throws. FitColumnWidths uses no storage: it works only from the measured
 * widths passed to it.
 */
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
    // The map yields columns in ascending order, so {1:120, 4:90} encodes as "...;w1=120;w4=90".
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
        // A piece with no '=' or a non-numeric value is skipped; a key seen twice keeps its later
        // value.
        if (!piece.Contains("=") || !piece.AfterFirst('=').ToLong(&value))
            continue;
        long column = 0;
        // Sort columns outside 0..99 and widths outside 1..99999 are dropped, leaving the default
        // in place.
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
        // DBNotFound means no layout is stored yet, which gives the default below.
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

std::vector<int> FitColumnWidths(const std::vector<int>& contentWidths, const std::vector<int>& minWidths,
                                 const std::map<int, int>& userWidths, int stretchColumn, int available,
                                 int minStretch, double stretchShare)
{
    const int n = static_cast<int>(contentWidths.size());
    std::vector<int> widths(contentWidths);
    std::vector<bool> flexible(n, false);
    int fixed = 0;     // the user's widths of the other columns
    int wanted = 0;    // the flexible columns' content widths
    int least = 0;     // and their minimum widths
    // A user width replaces the content width, for the stretch column too; the stretch column is
    // left out of all three sums.
    for (int c = 0; c < n; ++c) {
        auto user = userWidths.find(c);
        if (user != userWidths.end())
            widths[c] = user->second;
        if (c == stretchColumn)
            continue;
        if (user != userWidths.end()) {
            fixed += widths[c];
        } else {
            flexible[c] = true;
            wanted += widths[c];
            least += std::min(widths[c], c < static_cast<int>(minWidths.size()) ? minWidths[c] : widths[c]);
        }
    }
    // Without a valid, unset stretch column, the widths go back unfitted.
    if (stretchColumn < 0 || stretchColumn >= n || userWidths.count(stretchColumn)) {
        return widths;
    }
    const int need = std::max(minStretch, contentWidths[stretchColumn]);
    // Example: available 800, fixed 0, wanted 300, need 200; the stretch column gets
    // 800-0-300=500.
    if (need + fixed + wanted <= available) {
        widths[stretchColumn] = available - fixed - wanted;
        return widths;
    }
    // Not enough room for everything: the names first, up to their share.
    const int cap = std::max(minStretch, static_cast<int>(available * stretchShare));
    // With available 600 and share 0.5 the cap is 300, so the names get min(need, 300).
    const int name = std::min(need, cap);
    // The budget never drops below the floors' sum, so no flexible column shrinks under its floor.
    const int budget = std::max(least, available - name - fixed);
    int given = 0;
    for (int c = 0; c < n; ++c) {
        if (!flexible[c])
            continue;
        const int floor = std::min(widths[c], c < static_cast<int>(minWidths.size()) ? minWidths[c] : widths[c]);
        if (budget < wanted && wanted > least)
            widths[c] = floor + static_cast<int>(static_cast<long long>(widths[c] - floor) * (budget - least) / (wanted - least));
        given += widths[c];
    }
    // The stretch column keeps minStretch even when the total then exceeds available.
    widths[stretchColumn] = std::max(minStretch, available - fixed - given);
    return widths;
}
