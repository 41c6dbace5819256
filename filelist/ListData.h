#pragma once
#include "search/FoldedKey.h"
#include "search/HeldText.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class RowTexts;

// One row of the file list: a file of the current folder with its document row's texts. A
// folder can hold hundreds of thousands of them, so a row is small and holds plain values:
// its name and description live as UTF-8 in the model's RowTexts (one arena, not a string
// object each), its tags are a shared string (files carry few distinct sets of tags), its
// size and time are integers. The Name, Size, Type and Date Modified texts are made when a
// row is drawn (FolderModel::cellText).
// A row's texts stay readable as long as the model that made it keeps its rows: like the
// model's rows(), a copy taken out of the model is valid only until the model changes.
class ListData
{
public:
    ListData() noexcept = default;
    ListData(const ListData&) noexcept = default;
    ListData& operator=(const ListData&) noexcept = default;
    ListData(ListData&&) noexcept = default;
    ListData& operator=(ListData&&) noexcept = default;

    int docId = 0;       // the document row's id
    int imageIndex = -1; // the icon's index in the list's small image list; -1 for none
    int kind = -1;       // the file's kind (by extension) in the model's table of kinds

private:
    std::uint32_t m_nameLength = 0; // bytes (here, where it fills the gap before `size`)

public:
    std::uint64_t size = 0; // bytes

    // File name, as the document row holds it.
    wxString name() const;
    wxString description() const;
    // The document's comma-joined tag names.
    const wxString& tags() const { return m_tags ? *m_tags : emptyText(); }
    // Invalid when the time is not known.
    wxDateTime modified() const;
    // Milliseconds since the epoch; 0 when not known.
    std::int64_t modifiedMs() const { return m_modifiedMs == kNoTime ? 0 : m_modifiedMs; }

    // The texts as held: UTF-8 that keeps every character of the original text (a lone
    // surrogate included), so that decoding gives back the very same wxString.
    std::string_view nameBytes() const { return std::string_view(m_text, m_nameLength); }
    std::string_view descriptionBytes() const
    {
        return m_text ? std::string_view(m_text + m_nameLength + 1, m_descriptionLength) : std::string_view();
    }
    // In characters, as wxString::length() counts them.
    size_t nameLength() const;
    size_t descriptionLength() const;

    // The texts are put in `store`; what the row held before is left there as unused.
    void setTexts(RowTexts& store, const wxString& name, const wxString& description);
    void setName(RowTexts& store, const wxString& name) { setTexts(store, name, description()); }
    void setDescription(RowTexts& store, const wxString& description) { setTexts(store, name(), description); }
    // The same for texts already in the form rows hold them (nameBytes).
    void setHeldTexts(RowTexts& store, std::string_view name, std::string_view description);
    // Leaves the row without texts, what it held unused in `store`.
    void clearTexts(RowTexts& store);
    void setTags(const wxString& tags);
    void setModified(const wxDateTime& modified);

private:
    friend class RowTexts;
    static constexpr std::int64_t kNoTime = INT64_MIN;
    static const wxString& emptyText();
    const char* m_text = nullptr;     // name NUL description NUL, in the model's RowTexts
    const wxString* m_tags = nullptr; // shared: one string per distinct set of tags
    std::int64_t m_modifiedMs = kNoTime;
    std::uint32_t m_descriptionLength = 0;
};

// The arena that holds the rows' texts: large blocks filled one after another, so that tens
// of thousands of names cost their bytes and not an allocation each. Texts replaced by a
// change stay until the next compact(), which the model calls when they weigh more than
// the texts in use.
class RowTexts
{
public:
    RowTexts() = default;
    RowTexts(const RowTexts&) = delete;
    RowTexts& operator=(const RowTexts&) = delete;

    // Room for `bytes` bytes; valid until clear() or compact().
    char* allocate(size_t bytes);
    void clear();
    // Bytes held by rows that no longer use them.
    size_t unusedBytes() const { return m_unused; }
    size_t usedBytes() const { return m_used - m_unused; }
    void release(size_t bytes) { m_unused += bytes; }
    // Copies the texts of these rows into fresh blocks and lets the old ones go.
    void compact(std::vector<ListData>& rows);

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_left = 0; // free bytes at the end of the last block
    char* m_next = nullptr;
    size_t m_used = 0;
    size_t m_unused = 0;
};
