#include "tagging/TagBoxRows.h"

#include "controls/DialogSupport.h"
#include "controls/wxBitmapCheckBox.h"
#include "controls/wxBitmapPillArea.h"

#include <wx/scrolwin.h>

#include <algorithm>

TagBoxRows::TagBoxRows(wxWindow* parent, const std::vector<TagDO>& tags,
                       const std::function<bool(int tagId)>& checked, int top, int width)
    : m_parent(parent), m_top(top), m_width(width), m_lastRowTop(top)
{
    m_tagIds.reserve(tags.size());
    m_states.reserve(tags.size());
    for (const TagDO& tag : tags) {
        m_tagIds.push_back(tag.getId());
        m_states.push_back(checked(tag.getId()) ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    }
    m_tips.resize(tags.size());

    if (tags.size() > kMadeAtOnce) {
        // Thousands of boxes as windows would take minutes to make and lay out: they are
        // made as their rows come into view. The area takes its height in Shrink.
        auto* area = new wxBitmapPillArea(parent, wxID_ANY, wxPoint(0, top), wxSize(width, kRowStep),
                                          wxVSCROLL | wxTAB_TRAVERSAL, "tagArea");
        area->SetScrollRate(0, kRowStep / 3);
        std::vector<wxBitmapPillArea::Item> items;
        items.reserve(tags.size());
        for (const TagDO& tag : tags)
            items.push_back(wxBitmapPillArea::Item{tag.getId(), tag.getName(), wxString()});
        area->SetItems(std::move(items), kPointSize);
        area->SetMaker([this](wxBitmapPillArea* a, size_t index, const wxPoint& pos) {
            return MakeBox(a, index, a->GetItem(index).label, pos);
        });
        // The rows are as wide as the dialog even where a scroll bar will take some of it:
        // the layout stays that of the boxes made at once.
        m_rowsHeight = area->ArrangeInRows(width, kLeft, 0, kGap, kRowStep);
        m_lastRowTop = top + area->GetLastLineTop();
        m_pillArea = area;
        m_scrollArea = nullptr;
        return;
    }

    int x = kLeft;
    int y = top;
    m_boxes.reserve(tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
        auto* box = MakeBox(parent, i, tags[i].getName(), wxPoint(x, y));
        m_boxes.push_back(box);
        const int boxWidth = box->GetSize().x;
        // A box wider than the dialog stays where it is: moving it would only leave an empty row.
        if (x + boxWidth + kGap > width && x != kLeft) {
            y += kRowStep;
            box->Move(kLeft, y);
            x = kLeft;
        }
        x += boxWidth + kGap;
    }
    m_lastRowTop = y;
    m_rowsHeight = m_lastRowTop - m_top + kRowStep;
}

wxBitmapCheckBox* TagBoxRows::MakeBox(wxWindow* parent, size_t index, const wxString& label, const wxPoint& pos)
{
    auto* box = new wxBitmapCheckBox(parent, m_tagIds[index], label, kPointSize, false, pos);
    ApplyState(box, index);
    return box;
}

void TagBoxRows::ApplyState(wxBitmapCheckBox* box, size_t index) const
{
    box->Set3StateValue(m_states[index]);
    if (m_states[index] == wxCHK_UNDETERMINED)
        box->AllowThirdStateForUser(true);
    if (!m_tips[index].empty())
        box->SetToolTip(m_tips[index]);
}

const std::vector<wxBitmapCheckBox*>& TagBoxRows::GetBoxes() const
{
    if (m_pillArea)
        m_boxes = m_pillArea->GetPills();
    return m_boxes;
}

int TagBoxRows::IndexOf(int tagId) const
{
    const auto it = std::find(m_tagIds.begin(), m_tagIds.end(), tagId);
    return it == m_tagIds.end() ? -1 : static_cast<int>(it - m_tagIds.begin());
}

wxCheckBoxState TagBoxRows::GetState(int tagId) const
{
    const int index = IndexOf(tagId);
    if (index < 0)
        return wxCHK_UNCHECKED;
    const auto i = static_cast<size_t>(index);
    if (m_pillArea) {
        if (const wxBitmapCheckBox* box = m_pillArea->GetPill(i))
            return box->Get3StateValue();
        return m_states[i];
    }
    return m_boxes[i]->Get3StateValue();
}

void TagBoxRows::SetState(int tagId, wxCheckBoxState state, const wxString& tip)
{
    const int index = IndexOf(tagId);
    if (index < 0)
        return;
    const auto i = static_cast<size_t>(index);
    m_states[i] = state;
    m_tips[i] = tip;
    wxBitmapCheckBox* box = m_pillArea ? m_pillArea->GetPill(i) : m_boxes[i];
    if (box)
        ApplyState(box, i);
}

wxBitmapCheckBox* TagBoxRows::ShowBox(int tagId)
{
    const int index = IndexOf(tagId);
    if (index < 0)
        return nullptr;
    if (m_pillArea)
        return m_pillArea->ShowItem(static_cast<size_t>(index));
    return m_boxes[static_cast<size_t>(index)];
}

wxString TagBoxRows::CheckedTagIds() const
{
    wxString ids;
    for (int id : m_tagIds)
        if (GetState(id) == wxCHK_CHECKED)
            ids << id << ",";
    return ids;
}

wxString TagBoxRows::UndeterminedTagIds() const
{
    wxString ids;
    for (int id : m_tagIds)
        if (GetState(id) == wxCHK_UNDETERMINED)
            ids << id << ",";
    return ids;
}

int TagBoxRows::Shrink(int excess)
{
    if (m_pillArea) {
        if (m_scrollArea)
            return 0;
        const int rowsHeight = m_rowsHeight;
        const int height = excess > 0 ? std::max(kRowStep + 4, rowsHeight - excess) : rowsHeight;
        const int saved = std::max(0, rowsHeight - height);
        if (saved > 0) {
            ShiftChildrenBelow(m_parent, m_top + rowsHeight, saved);
            m_pillArea->Move(0, m_top);
            m_scrollArea = m_pillArea;
            m_lastRowTop -= saved;
        }
        m_pillArea->SetSize(m_width, height);
        m_pillArea->SetVirtualSize(m_width, rowsHeight);
        m_pillArea->MakeVisiblePills();
        return saved;
    }
    if (excess <= 0 || m_boxes.empty() || m_scrollArea)
        return 0;
    const int rowsHeight = m_lastRowTop - m_top + kRowStep;
    const int height = std::max(kRowStep + 4, rowsHeight - excess);
    const int saved = rowsHeight - height;
    if (saved <= 0)
        return 0;
    // With a hundred tags the rows would push the fields and OK off the screen: they
    // scroll in their own area instead (Tab and the arrow keys still reach every box).
    // The area takes the boxes' place in the Tab order.
    wxWindow* before = nullptr;
    for (wxWindow* child : m_parent->GetChildren()) {
        if (child == m_boxes.front())
            break;
        before = child;
    }
    auto* area = new wxScrolledWindow(m_parent, wxID_ANY, wxPoint(0, m_top), wxSize(m_width, height),
                                      wxVSCROLL | wxTAB_TRAVERSAL, "tagArea");
    if (before)
        area->MoveAfterInTabOrder(before);
    else
        area->MoveBeforeInTabOrder(m_boxes.front());
    area->SetScrollRate(0, kRowStep / 3);
    ShiftChildrenBelow(m_parent, m_top + rowsHeight, saved);
    area->Move(0, m_top); // ShiftChildrenBelow may have moved it when the rows were empty
    for (wxBitmapCheckBox* box : m_boxes) {
        const wxPoint at = box->GetPosition();
        box->Reparent(area);
        box->Move(at.x, at.y - m_top);
    }
    area->SetVirtualSize(m_width, rowsHeight);
    m_scrollArea = area;
    m_lastRowTop -= saved;
    return saved;
}
