#pragma once
// One pill check box per tag, laid out in rows that wrap at the dialog's width: the tag
// boxes of the tag dialog and the quick-note dialog. Each box carries its tag id as window id.
// With a great many tags the boxes are made only as their rows come into view (the rows then
// scroll in their own area), so the dialog opens at once whatever the number of tags; the
// state of a box not made yet is kept here.
#include "storage/TagDO.h"

#include <functional>
#include <vector>
#include <wx/checkbox.h>
#include <wx/string.h>

class wxBitmapCheckBox;
class wxBitmapPillArea;
class wxWindow;

class TagBoxRows
{
public:
    static constexpr int kLeft = 15;     // every row starts here
    static constexpr int kRowStep = 30;  // from one row's top to the next
    static constexpr int kGap = 6;       // between two boxes of a row
    static constexpr int kPointSize = 10;
    // Up to this many tags every box is a window from the start.
    static constexpr size_t kMadeAtOnce = 200;

    // Lays out the boxes on parent, the first row at `top`. A box whose right edge plus the
    // gap would pass `width` starts the next row (unless it already starts one).
    TagBoxRows(wxWindow* parent, const std::vector<TagDO>& tags, const std::function<bool(int tagId)>& checked,
               int top, int width);

    // The boxes made so far, in display order (all of them up to kMadeAtOnce tags).
    const std::vector<wxBitmapCheckBox*>& GetBoxes() const;
    size_t GetCount() const { return m_tagIds.size(); }
    // Top of the last row; `top` when there are no tags.
    int GetLastRowTop() const { return m_lastRowTop; }
    // The ids of the checked boxes in display order, each followed by "," ("3,7,").
    wxString CheckedTagIds() const;
    // The same for the undetermined boxes.
    wxString UndeterminedTagIds() const;
    // Sets a tag's box state; an undetermined one may be brought back by the user, and tells
    // `tip` when it is not empty.
    void SetState(int tagId, wxCheckBoxState state, const wxString& tip = wxString());
    wxCheckBoxState GetState(int tagId) const;
    // The box of a tag, made and scrolled into view; null when no tag has that id.
    wxBitmapCheckBox* ShowBox(int tagId);

    // Makes the rows up to `excess` pixels shorter (never less than one row) by moving the
    // boxes into a scrolling area, and moves the parent's windows below them up by as
    // much. Returns the pixels saved; 0 when the rows already fit. Call it once the windows
    // below the rows are made.
    int Shrink(int excess);
    // The scrolling area after a Shrink that needed one, else null.
    wxWindow* GetScrollArea() const { return m_scrollArea; }

private:
    int IndexOf(int tagId) const;
    wxBitmapCheckBox* MakeBox(wxWindow* parent, size_t index, const wxString& label, const wxPoint& pos);
    void ApplyState(wxBitmapCheckBox* box, size_t index) const;

    wxWindow* m_parent;
    std::vector<int> m_tagIds;
    std::vector<wxCheckBoxState> m_states;   // until the box is made
    std::vector<wxString> m_tips;
    mutable std::vector<wxBitmapCheckBox*> m_boxes; // child windows of the parent, or of the area
    int m_top;
    int m_width;
    int m_lastRowTop;
    int m_rowsHeight = kRowStep;
    wxWindow* m_scrollArea = nullptr;
    wxBitmapPillArea* m_pillArea = nullptr; // the boxes are made as they come into view
};
