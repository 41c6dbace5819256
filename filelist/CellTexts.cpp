/*
 * Turns a row's stored values into the texts the list shows, and picks per column the texts that
 * can be widest, so the window can size its columns without formatting every row. cellText and
 * longestCellTexts both go through formatListSize and formatListDate, so a measured text and a
 * shown text are made the same way. longestCellTexts scans the rows once and keeps only a few
 * candidates per column. It formats those candidates only after the scan.
 */
#include "filelist/CellTexts.h"

#include "filelist/FolderModel.h"
#include "filelist/LocaleFormats.h"
#include "platform/DisplayName.h"

#include <wx/intl.h>
#include <wx/translation.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
// Short names for the model's column numbers, which also index CellTextArray; the Size, Type and
// Date slots are filled through keep, the others directly.
constexpr int ColName = FolderModel::ColName;
constexpr int ColDescription = FolderModel::ColDescription;
constexpr int ColSize = FolderModel::ColSize;
constexpr int ColType = FolderModel::ColType;
constexpr int ColDate = FolderModel::ColDate;
constexpr int ColTags = FolderModel::ColTags;
} // namespace

wxString cellText(const ListData& row, int column, const wxString& typeText)
{
    switch (column) {
    case ColDescription:
        return row.description();
    case ColSize:
        return formatListSize(row.size);
    case ColType:
        return typeText;
    case ColDate:
        return formatListDate(row.modified());
    case ColTags:
        return displayName(row.tags());
    default:
        // The Name column and any column number not listed above both give the display name.
        return displayName(row.name());
    }
}

CellTextArray longestCellTexts(const std::vector<ListData>& rows, const std::vector<wxString>& typeTextOfKind)
{
    CellTextArray texts;
    if (rows.empty())
        return texts;
    // Replaces a column's text only with a strictly longer one, so the first of equal-length
    // candidates stays; the texts start empty, so any non-empty candidate wins the first time.
    auto keep = [&](int col, const wxString& text) {
        if (text.length() > texts[col].length())
            texts[col] = text;
    };
    // Per column, the row with the longest text (by characters) and its length.
    std::array<const ListData*, kColumnCount> longest{};
    std::array<size_t, kColumnCount> longestLength{};
    // Size texts are longest at the top of each unit; one candidate per unit is enough.
    std::array<std::uint64_t, 6> largestOfUnit{};
    bool anyEmpty = false;
    std::vector<char> kindShown(typeTextOfKind.size(), 0);
    std::int64_t latest = 0;
    for (const ListData& row : rows) {
        // Lengths come from the row without building its texts; the winning row is turned into
        // text only once, after the loop.
        for (int col : {int(ColName), int(ColDescription), int(ColTags)}) {
            const size_t length = col == ColName          ? row.nameLength()
                                  : col == ColDescription ? row.descriptionLength()
                                                          : row.tags().length();
            // The first row with a column's greatest length is kept; later rows of the same length
            // do not replace it.
            if (!longest[col] || length > longestLength[col]) {
                longest[col] = &row;
                longestLength[col] = length;
            }
        }
        if (row.size == 0)
            anyEmpty = true;
        // Counts how often the size divides by 1024, up to 5: 5000 bytes gives unit 1 (kB), and
        // anything from 1024^5 up shares bucket 5.
        size_t unit = 0;
        for (std::uint64_t v = row.size; v >= 1024 && unit < 5; v /= 1024)
            ++unit;
        // Within one bucket the largest size has the most digits before the point, so it stands
        // for the whole bucket.
        largestOfUnit[unit] = std::max(largestOfUnit[unit], row.size);
        // A negative kind has no Type text; any other kind must be below typeTextOfKind's size.
        if (row.kind >= 0)
            kindShown[static_cast<size_t>(row.kind)] = 1;
        latest = std::max(latest, row.modifiedMs()); // 0 when not known
    }
    if (longest[ColName])
        texts[ColName] = longest[ColName]->name();
    if (longest[ColDescription])
        texts[ColDescription] = longest[ColDescription]->description();
    if (longest[ColTags])
        texts[ColTags] = longest[ColTags]->tags();
    // Zero is formatted as words rather than a number, so it is measured on its own.
    if (anyEmpty)
        keep(ColSize, formatListSize(0));
    for (std::uint64_t v : largestOfUnit)
        if (v)
            keep(ColSize, formatListSize(v));
    for (size_t k = 0; k < typeTextOfKind.size(); ++k)
        if (kindShown[k])
            keep(ColType, typeTextOfKind[k]);
    // Dates differ in length only by their numbers: the widest month, day and hour of the
    // latest year stand for every date.
    const wxDateTime newest{wxLongLong(latest)};
    keep(ColDate, formatListDate(newest));
    // Month 12, day 28 and hour 10 give a two-digit month, day and hour in the latest year seen;
    // both candidates go through keep, so the longer one in the locale's form wins.
    keep(ColDate, formatListDate(wxDateTime(28, wxDateTime::Dec, newest.GetYear(), 10, 58)));
    return texts;
}

wxString formatListDate(const wxDateTime& dt)
{
    if (!dt.IsValid())
        return wxString();
    // Outside month-first locales the whole text is left to the locale's own date and time format.
    if (!LocaleFormats::usesMonthFirstDates())
        return LocaleFormats::formatDateTime(dt);

    // The AM/PM texts follow the locale chosen at start-up; asking for them per row would
    // cost two strftime calls each time.
    static const std::pair<wxString, wxString> amPm = [] {
        wxString am, pm;
        wxDateTime::GetAmPmStrings(&am, &pm);
        return std::make_pair(am, pm);
    }();
    const time_t ticks = dt.GetTicks();
    struct tm tm;
    // When local time cannot be found, the C library's default form is given instead.
    if (!::localtime_r(&ticks, &tm))
        return dt.Format("%c");
    // Hour 0 shows as 12 and hours 13 to 23 as 1 to 11: 21:05 becomes 9:05, with the PM text
    // because 21 is not below 12.
    const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%d/%d/%d %d:%02d ", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900,
                  hour12, tm.tm_min);
    const wxString& suffix = tm.tm_hour < 12 ? amPm.first : amPm.second;
    wxString text;
    text.reserve(std::strlen(numbers) + suffix.length());
    text.append(numbers);
    text.append(suffix);
    return text;
}

wxString formatListSize(std::uint64_t bytes)
{
    if (bytes == 0)
        return _("0 bytes");
    char text[64];
    // Whole bytes carry no decimal: 512 gives "512 B".
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(bytes));
        return wxString::Format(_("%s B"), text);
    }
    static const char* const units[] = {wxTRANSLATE("kB"), wxTRANSLATE("MB"), wxTRANSLATE("GB"), wxTRANSLATE("TB")};
    // The loop divides once more for each further 1024 the bytes reach: 1536 stays at 1.5 in kB,
    // while 3145728 reaches 1024^2 and becomes 3.0 in MB. The unit stops at TB, so larger sizes
    // show as thousands of TB.
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    std::uint64_t limit = 1024ull * 1024ull;
    while (unit < 3 && bytes >= limit) {
        value /= 1024.0;
        ++unit;
        limit *= 1024ull;
    }
    // The C library writes the point; the user's mark goes in its place.
    std::snprintf(text, sizeof text, "%.*f", 1, value);
    // The unit's name is translated at run time; wxTRANSLATE above only marks the words for the
    // catalogue.
    return LocaleFormats::withDecimalMark(text) + " " + wxGetTranslation(units[unit]);
}
