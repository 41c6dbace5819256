#include "controls/wxBitmapCheckBox.h"

#include "controls/ThemeColours.h"
#include "controls/wxBitmapPillArea.h"
#include "platform/Accessibility.h"
#include "platform/DisplayName.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

wxBEGIN_EVENT_TABLE(wxBitmapCheckBox, wxControl)
    EVT_LEFT_DOWN(wxBitmapCheckBox::OnLeftDown)
    EVT_PAINT(wxBitmapCheckBox::OnPaint)
    EVT_KEY_DOWN(wxBitmapCheckBox::OnKeyDown)
    EVT_SET_FOCUS(wxBitmapCheckBox::OnFocusChanged)
    EVT_KILL_FOCUS(wxBitmapCheckBox::OnFocusChanged)
wxEND_EVENT_TABLE()

namespace {
const int kCapWidth = 10; // each rounded end
const int kHeight = wxBitmapCheckBox::kPillHeight;
} // namespace

wxFont wxBitmapCheckBox::LabelFont(int pointSize)
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(pointSize);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    font.SetStyle(wxFONTSTYLE_NORMAL);
    font.SetUnderlined(false);
    return font;
}

wxBitmapCheckBox::wxBitmapCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, int pointSize,
                                   bool value, const wxPoint& pos)
    : m_size(0, 0), m_pointSize(pointSize), m_value(value)
{
    // Measured on a scratch bitmap: a memory DC with nothing selected has no surface to
    // measure with on GTK. Sizes are logical pixels; the drawing scales with the window.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(LabelFont(pointSize));
    // A label too wide for a pill (a tag stored by an older version, or from another
    // program) is drawn shortened: a control tens of thousands of pixels wide is more than
    // the drawing library accepts.
    m_size = wxSize(PillWidth(label, dc), kHeight);
    dc.SelectObject(wxNullBitmap);

    if (!wxControl::Create(parent, id, pos, m_size, wxBORDER_NONE, wxDefaultValidator, "control"))
        return;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetLabel(label);
    SetValidator(wxDefaultValidator);
    SetInitialSize(m_size);
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        Refresh();
        event.Skip();
    });
    // A radio button makes itself known as one in its own constructor.
    MakeAccessibleToggle(this, AccessibleKind::ToggleButton, label,
                         [this] { return GetValue(); }, [this] { Activate(); },
                         [this] { return m_undetermined; });
}

wxBitmapCheckBox::~wxBitmapCheckBox() = default;

namespace {
const int kBadgeGap = 6; // between the label and its badge
} // namespace

int wxBitmapCheckBox::PillWidth(const wxString& label, wxDC& dc, const wxString& badge)
{
    int width = 2 * kCapWidth + dc.GetTextExtent(ShownLabel(label, dc)).x;
    if (!badge.empty())
        width += kBadgeGap + dc.GetTextExtent(badge).x;
    return width;
}

void wxBitmapCheckBox::SetExcluded(bool excluded)
{
    if (excluded == m_excluded)
        return;
    m_excluded = excluded;
    if (excluded)
        SetValue(false);
    SetAccessibleToggleName(this, excluded ? GetLabel() + _(", excluded") : GetLabel());
    Refresh();
}

void wxBitmapCheckBox::SetFaded(bool faded)
{
    if (faded == m_faded)
        return;
    m_faded = faded;
    Refresh();
}

void wxBitmapCheckBox::SetBadge(const wxString& badge)
{
    if (badge == m_badge)
        return;
    m_badge = badge;
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(LabelFont(m_pointSize));
    m_size = wxSize(PillWidth(GetLabel(), dc, m_badge), kHeight);
    dc.SelectObject(wxNullBitmap);
    SetMinSize(m_size);
    SetSize(m_size);
    InvalidateBestSize();
    Refresh();
}

wxString wxBitmapCheckBox::ShownLabel(const wxString& label, wxDC& dc)
{
    // Only the first line, and not more characters than could ever fit: measuring a
    // 10,000-character text only to cut it down would be wasted work.
    wxString text = displayName(label).BeforeFirst('\n').Left(4 * kMaxLabelWidth);
    if (dc.GetTextExtent(text).GetWidth() <= kMaxLabelWidth)
        return text;
    return wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, kMaxLabelWidth, wxELLIPSIZE_FLAGS_NONE);
}

void wxBitmapCheckBox::SetValue(bool value)
{
    Set3StateValue(value ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

wxCheckBoxState wxBitmapCheckBox::Get3StateValue() const
{
    if (m_undetermined)
        return wxCHK_UNDETERMINED;
    return m_value ? wxCHK_CHECKED : wxCHK_UNCHECKED;
}

void wxBitmapCheckBox::Set3StateValue(wxCheckBoxState state)
{
    if (state == Get3StateValue())
        return;
    const bool wasChecked = GetValue();
    const bool wasMixed = m_undetermined;
    m_undetermined = state == wxCHK_UNDETERMINED;
    m_value = state == wxCHK_CHECKED;
    Refresh(true);
    if (GetValue() != wasChecked)
        NotifyAccessibleChecked(this, GetValue());
    if (m_undetermined != wasMixed)
        NotifyAccessibleMixed(this, m_undetermined);
}

bool wxBitmapCheckBox::Enable(bool enable)
{
    if (!wxControl::Enable(enable))
        return false;
    Refresh(true);
    return true;
}

void wxBitmapCheckBox::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour ground = GetParent() ? GetParent()->GetBackgroundColour()
                                        : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const double radius = (size.y - 2) / 2.0;
    dc.SetBackground(wxBrush(ground));
    dc.Clear();
    dc.SetFont(LabelFont(m_pointSize));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString label = ShownLabel(GetLabel(), dc);
    const wxSize text = dc.GetTextExtent(label);

    // The whole pill in one set of colours; clipped to the part of the width it covers.
    auto drawPill = [&](PillColours colours, const wxRect& part) {
        if (!IsEnabled() || m_faded) {
            // Faded toward the ground, as the theme shows an insensitive button. A faded pill
            // still takes clicks, so its label keeps a contrast that reads.
            colours.face = BlendColours(colours.face, ground, 0.5);
            colours.border = BlendColours(colours.border, ground, 0.5);
            if (!IsEnabled())
                colours.text = BlendColours(colours.text, ground, 0.5);
        }
        wxDCClipper clip(dc, part);
        dc.SetPen(wxPen(colours.border, m_excluded ? 2 : 1, m_excluded ? wxPENSTYLE_SHORT_DASH : wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(colours.face));
        dc.DrawRoundedRectangle(0, 0, size.x, size.y - 1, radius);
        dc.SetTextForeground(colours.text);
        // One pixel above centre, where the text looks centred in the pill.
        const int textY = (size.y - text.y) / 2 - 1;
        dc.DrawText(label, kCapWidth, textY);
        if (m_excluded) {
            // "Not this": the label struck through.
            dc.SetPen(wxPen(colours.text, 1));
            dc.DrawLine(kCapWidth - 2, textY + text.y / 2 + 1, kCapWidth + text.x + 2, textY + text.y / 2 + 1);
        }
        if (!m_badge.empty()) {
            dc.SetTextForeground(BlendColours(colours.text, colours.face, 0.35));
            dc.DrawText(m_badge, kCapWidth + text.x + kBadgeGap, textY);
        }
        return colours;
    };
    PillColours shown;
    if (m_undetermined) {
        // Left half checked, right half unchecked: "some of them".
        const int split = size.x / 2;
        shown = drawPill(PillColours::For(ground, true), wxRect(0, 0, split, size.y));
        drawPill(PillColours::For(ground, false), wxRect(split, 0, size.x - split, size.y));
    } else {
        shown = drawPill(PillColours::For(ground, m_value), wxRect(size));
    }
    if (HasFocus()) {
        // The theme's way of showing focus on a button: a thin ring inside the edge.
        dc.SetPen(wxPen(shown.focus, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRoundedRectangle(3, 3, size.x - 6, size.y - 7, radius - 3);
    }
}

void wxBitmapCheckBox::OnLeftDown(wxMouseEvent& event)
{
    if (event.GetEventType() != wxEVT_LEFT_DOWN || !IsEnabled())
        return;
    Activate();
}

void wxBitmapCheckBox::Activate()
{
    if (!IsEnabled())
        return;
    // Undetermined -> checked -> unchecked (-> undetermined, when allowed) -> checked.
    wxCheckBoxState next = wxCHK_CHECKED;
    if (Get3StateValue() == wxCHK_CHECKED)
        next = wxCHK_UNCHECKED;
    else if (Get3StateValue() == wxCHK_UNCHECKED && m_allowThirdStateForUser)
        next = wxCHK_UNDETERMINED;
    Set3StateValue(next);
    SendClicked(GetValue());
}

void wxBitmapCheckBox::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_SPACE:
        if (!event.HasAnyModifiers()) {
            Activate();
            return;
        }
        break;
    case WXK_LEFT:
    case WXK_UP:
    case WXK_RIGHT:
    case WXK_DOWN: {
        const int code = event.GetKeyCode();
        if (wxBitmapCheckBox* next = Neighbour(code == WXK_LEFT || code == WXK_UP ? -1 : 1))
            next->SetFocus();
        return;
    }
    default:
        break;
    }
    event.Skip();
}

wxBitmapCheckBox* wxBitmapCheckBox::Neighbour(int direction) const
{
    if (!GetParent())
        return nullptr;
    // In an area that makes its pills as they come into view, the next one may not exist yet.
    if (auto* area = dynamic_cast<wxBitmapPillArea*>(GetParent()))
        return area->Neighbour(this, direction);
    const wxWindowList& siblings = GetParent()->GetChildren();
    wxBitmapCheckBox* previous = nullptr;
    bool passedSelf = false;
    for (wxWindow* w : siblings) {
        auto* pill = dynamic_cast<wxBitmapCheckBox*>(w);
        if (!pill || (pill != this && (!pill->IsShown() || !pill->IsEnabled())))
            continue;
        if (pill == this) {
            if (direction < 0)
                return previous;
            passedSelf = true;
            continue;
        }
        if (passedSelf)
            return pill;
        previous = pill;
    }
    return nullptr;
}

void wxBitmapCheckBox::OnFocusChanged(wxFocusEvent& event)
{
    Refresh();
    event.Skip();
}

void wxBitmapCheckBox::SendClicked(bool value)
{
    wxBmpCheckBoxEvent clicked(wxEVT_BMPCHECKBOX_CLICKED, GetId());
    clicked.SetEventObject(this);
    clicked.value = value;
    GetEventHandler()->ProcessEvent(clicked);
}

wxSize wxBitmapCheckBox::DoGetBestSize() const
{
    return m_size;
}
