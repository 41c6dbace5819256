#include "tagging/TagBoxRows.h"

#include "controls/DialogSupport.h"
#include "controls/wxBitmapCheckBox.h"

#include <wx/scrolwin.h>

#include <algorithm>

TagBoxRows::TagBoxRows(wxWindow* parent, const std::vector<TagDO>& tags,
                       const std::function<bool(int tagId)>& checked, int top, int width)
    : m_parent(parent), m_top(top), m_width(width), m_lastRowTop(top)
{
    int x = kLeft;
    int y = top;
    m_boxes.reserve(tags.size());
    for (const TagDO& tag : tags) {
        auto* box = new wxBitmapCheckBox(parent, tag.getId(), tag.getName(), kPointSize, checked(tag.getId()),
                                         wxPoint(x, y));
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
}

wxString TagBoxRows::CheckedTagIds() const
{
    wxString ids;
    for (const wxBitmapCheckBox* box : m_boxes)
        if (box->GetValue())
            ids << box->GetId() << ",";
    return ids;
}

int TagBoxRows::Shrink(int excess)
{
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
