#include "controls/wxBitmapPillArea.h"

#include "controls/wxBitmapCheckBox.h"

#include <wx/dcmemory.h>
#include <wx/gdicmn.h>

#include <algorithm>

wxBitmapPillArea::wxBitmapPillArea(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style, const wxString& name)
    : wxScrolledWindow(parent, id, pos, size, style, name)
{
    // The view moves by scroll bar, wheel, keys or ScrollWindow; whichever comes, the pills
    // now in view are made once the move is done.
    auto soon = [this](wxScrollWinEvent& event) {
        MakeVisibleSoon();
        event.Skip();
    };
    Bind(wxEVT_SCROLLWIN_TOP, soon);
    Bind(wxEVT_SCROLLWIN_BOTTOM, soon);
    Bind(wxEVT_SCROLLWIN_LINEUP, soon);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, soon);
    Bind(wxEVT_SCROLLWIN_PAGEUP, soon);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, soon);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, soon);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, soon);
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        MakeVisibleSoon();
        event.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        if (m_column && !m_items.empty())
            ArrangeInColumn(m_columnTop, m_columnGap);
        MakeVisibleSoon();
        event.Skip();
    });
}

wxBitmapPillArea::~wxBitmapPillArea() = default;

void wxBitmapPillArea::SetItems(std::vector<Item> items, int pointSize)
{
    for (wxBitmapCheckBox* pill : m_pills) {
        if (!pill)
            continue;
        pill->Hide();
        m_retired.push_back(pill);
    }
    m_pills.clear();
    if (!m_retired.empty())
        CallAfter(&wxBitmapPillArea::DestroyRetiredPills);

    m_items = std::move(items);
    m_pills.assign(m_items.size(), nullptr);
    m_positions.assign(m_items.size(), wxPoint(0, 0));
    m_widths.clear();
    m_widths.reserve(m_items.size());
    // One surface and one font for every label: measuring is what thousands of tags cost.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(wxBitmapCheckBox::LabelFont(pointSize));
    for (const Item& item : m_items)
        m_widths.push_back(wxBitmapCheckBox::PillWidth(item.label, dc, item.badge));
    m_pointSize = pointSize;
    dc.SelectObject(wxNullBitmap);
    m_pillHeight = wxBitmapCheckBox::kPillHeight;
}

bool wxBitmapPillArea::SetItemBadge(size_t index, const wxString& badge)
{
    if (index >= m_items.size() || m_items[index].badge == badge)
        return false;
    const int widestBefore = GetMaxPillWidth();
    m_items[index].badge = badge;
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(wxBitmapCheckBox::LabelFont(m_pointSize));
    m_widths[index] = wxBitmapCheckBox::PillWidth(m_items[index].label, dc, badge);
    dc.SelectObject(wxNullBitmap);
    if (m_pills[index])
        m_pills[index]->SetBadge(badge);
    if (m_column)
        ArrangeInColumn(m_columnTop, m_columnGap);
    else
        ArrangeInRows(m_rows.width, m_rows.left, m_rows.top, m_rows.gap, m_rows.lineStep, m_rows.roomForGap);
    return GetMaxPillWidth() != widestBefore;
}

int wxBitmapPillArea::IndexOf(int id) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int wxBitmapPillArea::GetMaxPillWidth() const
{
    return m_widths.empty() ? 0 : *std::max_element(m_widths.begin(), m_widths.end());
}

void wxBitmapPillArea::ArrangeInColumn(int top, int gap)
{
    m_column = true;
    m_columnTop = top;
    m_columnGap = gap;
    const int width = GetClientSize().x;
    int y = top;
    for (size_t i = 0; i < m_items.size(); ++i) {
        m_positions[i] = wxPoint(std::max(0, (width - m_widths[i]) / 2), y);
        m_lastLineTop = y;
        y += m_pillHeight + gap;
    }
    if (m_items.empty())
        m_lastLineTop = top;
    SetVirtualSize(GetMaxPillWidth(), y);
    PlacePills();
}

int wxBitmapPillArea::ArrangeInRows(int width, int left, int top, int gap, int lineStep, bool roomForGap)
{
    m_column = false;
    m_rows = RowsLayout{width, left, top, gap, lineStep, roomForGap};
    int x = left;
    int y = top;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const int w = m_widths[i];
        // A pill wider than the area stays where it is: moving it would only leave an empty line.
        if (x != left && x + w + (roomForGap ? gap : 0) > width) {
            x = left;
            y += lineStep;
        }
        m_positions[i] = wxPoint(x, y);
        x += w + gap;
    }
    m_lastLineTop = y;
    const int height = y - top + lineStep;
    SetVirtualSize(width, y + lineStep);
    PlacePills();
    return height;
}

wxRect wxBitmapPillArea::GetItemRect(size_t index) const
{
    return wxRect(m_positions[index], wxSize(m_widths[index], m_pillHeight));
}

void wxBitmapPillArea::PlacePills()
{
    for (size_t i = 0; i < m_pills.size(); ++i)
        if (m_pills[i])
            m_pills[i]->Move(CalcScrolledPosition(m_positions[i]));
}

wxBitmapCheckBox* wxBitmapPillArea::GetPill(size_t index) const
{
    return index < m_pills.size() ? m_pills[index] : nullptr;
}

wxBitmapCheckBox* wxBitmapPillArea::MakePill(size_t index)
{
    if (index >= m_items.size())
        return nullptr;
    if (!m_pills[index] && m_maker) {
        wxBitmapCheckBox* pill = m_maker(this, index, CalcScrolledPosition(m_positions[index]));
        if (pill && index < m_items.size() && !m_items[index].badge.empty())
            pill->SetBadge(m_items[index].badge);
        // The maker may have rebuilt the items (a pill's creation can report a change).
        if (index < m_pills.size() && !m_pills[index])
            m_pills[index] = pill;
        if (pill) {
            // Keyboard order follows item order, whatever order the pills were made in.
            wxBitmapCheckBox* before = nullptr;
            for (size_t j = index; j-- > 0;)
                if (m_pills[j]) {
                    before = m_pills[j];
                    break;
                }
            if (before)
                pill->MoveAfterInTabOrder(before);
            else
                for (size_t j = index + 1; j < m_pills.size(); ++j)
                    if (m_pills[j]) {
                        pill->MoveBeforeInTabOrder(m_pills[j]);
                        break;
                    }
        }
    }
    return index < m_pills.size() ? m_pills[index] : nullptr;
}

std::vector<wxBitmapCheckBox*> wxBitmapPillArea::GetPills() const
{
    std::vector<wxBitmapCheckBox*> made;
    for (wxBitmapCheckBox* pill : m_pills)
        if (pill)
            made.push_back(pill);
    return made;
}

void wxBitmapPillArea::MakeVisiblePills()
{
    m_makeSoon = false;
    if (m_items.empty() || IsBeingDeleted())
        return;
    const wxSize client = GetClientSize();
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    // A little above and below, so a small scroll finds its pills already there. A window
    // taller than the screen (the strip before the frame's first layout) counts as the screen.
    const int height = std::min(client.y, wxGetDisplaySize().y);
    const int margin = std::max(100, height / 3);
    const int from = origin.y - margin;
    const int to = origin.y + height + margin;
    // Positions grow with the index: find the first item that reaches into the band.
    const auto first = std::lower_bound(m_positions.begin(), m_positions.end(), from,
                                        [this](const wxPoint& p, int y) { return p.y + m_pillHeight < y; });
    for (size_t i = static_cast<size_t>(first - m_positions.begin()); i < m_items.size(); ++i) {
        if (m_positions[i].y > to)
            break;
        MakePill(i);
    }
}

void wxBitmapPillArea::MakeVisibleSoon()
{
    if (m_makeSoon)
        return;
    m_makeSoon = true;
    CallAfter(&wxBitmapPillArea::MakeVisiblePills);
}

void wxBitmapPillArea::ScrollWindow(int dx, int dy, const wxRect* rect)
{
    wxScrolledWindow::ScrollWindow(dx, dy, rect);
    MakeVisibleSoon();
}

wxBitmapCheckBox* wxBitmapPillArea::ShowItem(size_t index)
{
    if (index >= m_items.size())
        return nullptr;
    // Scrolling gives every child a place, hidden ones too, which GTK refuses for pills that
    // a rebuild retired: they go first when nothing of theirs runs.
    if (!m_retired.empty())
        DestroyRetiredPills();
    const wxRect item = GetItemRect(index);
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    const int clientHeight = GetClientSize().y;
    int ppuX = 0;
    int ppuY = 0;
    GetScrollPixelsPerUnit(&ppuX, &ppuY);
    if (ppuY > 0 && (item.y < origin.y || item.GetBottom() >= origin.y + clientHeight)) {
        const int top = item.y < origin.y ? item.y : item.GetBottom() + 1 - clientHeight;
        Scroll(-1, std::max(0, (top + (item.y < origin.y ? 0 : ppuY - 1)) / ppuY));
    }
    MakeVisiblePills();
    return MakePill(index);
}

wxBitmapCheckBox* wxBitmapPillArea::Neighbour(const wxBitmapCheckBox* pill, int direction)
{
    const auto it = std::find(m_pills.begin(), m_pills.end(), pill);
    if (it == m_pills.end())
        return nullptr;
    const size_t index = static_cast<size_t>(it - m_pills.begin());
    for (size_t i = index;;) {
        if (direction < 0) {
            if (i == 0)
                return nullptr;
            --i;
        } else if (++i >= m_items.size()) {
            return nullptr;
        }
        wxBitmapCheckBox* next = ShowItem(i);
        if (next && next->IsEnabled())
            return next;
    }
}

wxBitmapPillArea::HandlerScope::HandlerScope(wxBitmapPillArea* area) : m_area(area)
{
    ++m_area->m_handlersRunning;
}

wxBitmapPillArea::HandlerScope::~HandlerScope()
{
    if (--m_area->m_handlersRunning == 0 && !m_area->m_retired.empty())
        m_area->CallAfter(&wxBitmapPillArea::DestroyRetiredPills);
}

void wxBitmapPillArea::DestroyRetiredPills()
{
    // A nested event loop (a dialog, a popup menu) may get here while a replaced pill is
    // still running its handler; the scope's end calls again.
    if (m_handlersRunning > 0)
        return;
    std::vector<wxWindow*> retired;
    retired.swap(m_retired);
    for (wxWindow* w : retired)
        w->Destroy();
}
