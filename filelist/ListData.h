#pragma once
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>

// One row of the file list: a file of the current folder with its document row's texts and
// the column texts made for it. A plain value; the fields are in column-making order.
// No virtual destructor: nothing derives from it, and a folder can hold 50,000 of them.
struct ListData
{
    ListData() = default;
    ListData(int docId, int imageIndex, const wxString& name, const wxString& description,
             const wxString& sizeText, std::uint64_t size, const wxString& typeText,
             const wxString& dateText, const wxDateTime& modified, const wxString& tags);
    ListData(const ListData&) = default;
    ListData& operator=(const ListData&) = default;
    // wxString has no move operations of its own; swapping its buffers makes moving a row
    // (sorting, growing the row vector) free of string copies.
    ListData(ListData&& other) noexcept { swap(other); }
    ListData& operator=(ListData&& other) noexcept
    {
        swap(other);
        return *this;
    }
    void swap(ListData& other) noexcept;

    int docId = 0;       // the document row's id
    int imageIndex = -1; // the icon's index in the list's small image list; -1 for none
    wxString name;       // file name, as the document row holds it
    wxString description;
    wxString sizeText;
    std::uint64_t size = 0; // bytes; sort key of the Size column
    wxString typeText;
    wxString dateText;
    wxDateTime modified; // sort key of the Date Modified column
    wxString tags;       // the document's comma-joined tag names
};
