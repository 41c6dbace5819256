#pragma once
// The texts the list shows for a row, made when the list asks for them from the row's plain
// values (sizes and times are integers in the rows), and the longest text of each column, by
// which the window sizes its columns.
#include "filelist/ListData.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

constexpr int kColumnCount = 6; // Name, Description, Size, Type, Date Modified, Tags
using CellTextArray = std::array<wxString, kColumnCount>;

// A row's text in a column (FolderModel::Column); typeText is the Type column's text of the
// row's kind.
wxString cellText(const ListData& row, int column, const wxString& typeText);

// Per column, about the longest of the cell texts of these rows, by character count: the
// longest name, description and tags, and for sizes, types and dates the few texts that can
// be widest. typeTextOfKind holds the Type text of each kind a row can have.
CellTextArray longestCellTexts(const std::vector<ListData>& rows, const std::vector<wxString>& typeTextOfKind);

// The Date Modified text, in local time. Where wxWidgets takes the country for the USA (as it
// does whenever the time zone does not say otherwise) "3/7/2007 9:05 PM": no leading zeros but
// the minutes', hour 0 as 12, the C library's AM/PM texts. Elsewhere the C library's "%c".
wxString formatListDate(const wxDateTime& dt);

// The Size column text: "0 bytes" for 0, "512 B" below 1024, then "1.5 kB", "MB", "GB",
// "TB" with one decimal, in units of 1024.
wxString formatListSize(std::uint64_t bytes);
