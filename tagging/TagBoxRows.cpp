#include "tagging/TagBoxRows.h"

#include "controls/wxBitmapCheckBox.h"

TagBoxRows::TagBoxRows(wxWindow* parent, const std::vector<TagDO>& tags,
                       const std::function<bool(int tagId)>& checked, int top, int width)
    : m_lastRowTop(top)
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
