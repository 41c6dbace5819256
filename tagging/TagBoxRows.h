#pragma once
// One pill check box per tag, laid out in rows that wrap at the dialog's width: the tag
// boxes of the tag dialog and the quick-note dialog. Each box carries its tag id as window id.
#include "storage/TagDO.h"

#include <functional>
#include <vector>
#include <wx/string.h>

class wxBitmapCheckBox;
class wxWindow;

class TagBoxRows
{
public:
    static constexpr int kLeft = 15;     // every row starts here
    static constexpr int kRowStep = 30;  // from one row's top to the next
    static constexpr int kGap = 6;       // between two boxes of a row
    static constexpr int kPointSize = 10;

    // Creates the boxes on parent, the first row at `top`. A box whose right edge plus the
    // gap would pass `width` starts the next row (unless it already starts one).
    TagBoxRows(wxWindow* parent, const std::vector<TagDO>& tags, const std::function<bool(int tagId)>& checked,
               int top, int width);

    const std::vector<wxBitmapCheckBox*>& GetBoxes() const { return m_boxes; }
    // Top of the last row; `top` when there are no tags.
    int GetLastRowTop() const { return m_lastRowTop; }
    // The ids of the checked boxes in display order, each followed by "," ("3,7,").
    wxString CheckedTagIds() const;

    // Makes the rows up to `excess` pixels shorter (never less than one row) by moving the
    // boxes into a scrolling area, and moves the parent's windows below them up by as
    // much. Returns the pixels saved; 0 when the rows already fit.
    int Shrink(int excess);
    // The scrolling area after a Shrink that needed one, else null.
    wxWindow* GetScrollArea() const { return m_scrollArea; }

private:
    wxWindow* m_parent;
    std::vector<wxBitmapCheckBox*> m_boxes; // child windows of the parent, or of the area
    int m_top;
    int m_width;
    int m_lastRowTop;
    wxWindow* m_scrollArea = nullptr;
};
