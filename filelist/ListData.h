#pragma once
#include "search/FoldedKey.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <string>

// One row of the file list: a file of the current folder with its document row's texts. The
// Size, Type and Date Modified texts are made when a row is drawn (FolderModel::cellText), so
// a row holds only what cannot be made again; the search keys are held folded, in UTF-8, so
// that a keystroke compares bytes instead of folding 50,000 names again.
// No virtual destructor: nothing derives from it, and a folder can hold 50,000 of them.
struct ListData
{
    ListData() = default;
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
    int kind = -1;       // the file's kind (by extension) in the model's table of kinds
    wxString name;       // file name, as the document row holds it
    wxString description;
    std::uint64_t size = 0; // bytes
    wxDateTime modified;
    wxString tags;          // the document's comma-joined tag names
    std::string nameKey;    // name and description folded to lower case, UTF-8
    std::string descriptionKey;
};
