#include "search/VistaSearchCtrl.h"

#include "controls/ThemeColours.h"
#include "platform/Accessibility.h"
#include "platform/Resources.h"
#include "search/VistaSearchTextCtrl.h"

#include <wx/bmpbuttn.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// The theme's entry font, upright or slanted for the cue.
wxFont searchFont(wxFontStyle style)
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetStyle(style);
    return font;
}

} // namespace

wxColour VistaSearchCtrl::CueColour()
{
    const wxColour base = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    wxColour cue = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    for (int step = 0; step < 10 && ContrastRatio(cue, base) < 4.5; ++step)
        cue = BlendColours(cue, text, 0.2);
    return cue;
}

wxBEGIN_EVENT_TABLE(VistaSearchCtrl, wxPanel)
    EVT_BUTTON(VistaSearchCtrl::kClearButtonId, VistaSearchCtrl::OnClear)
    EVT_TEXT(wxID_ANY, VistaSearchCtrl::OnTextChanged)
    EVT_LEFT_DOWN(VistaSearchCtrl::OnLeftDown)
    EVT_PAINT(VistaSearchCtrl::OnPaint)
wxEND_EVENT_TABLE()

VistaSearchCtrl::VistaSearchCtrl(wxWindow* parent, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_SIMPLE, "panel")
{
    // The frame around the entry is part of the field: it takes the entry's colour.
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // Each picture at the window's scale factor (sharp at scale 2).
    const wxBitmapBundle magnifier = LoadBitmapBundle("magnifier");
    const wxBitmapBundle clear = LoadBitmapBundle("clear_reg");
    const wxBitmapBundle clearHover = LoadBitmapBundle("clear_hover");
    const wxBitmapBundle clearDown = LoadBitmapBundle("clear_down");
    m_magnifierBitmap = std::make_unique<wxBitmap>(magnifier.GetBitmapFor(parent));
    m_clearBitmap = std::make_unique<wxBitmap>(clear.GetBitmapFor(parent));
    m_clearHoverBitmap = std::make_unique<wxBitmap>(clearHover.GetBitmapFor(parent));
    m_clearDownBitmap = std::make_unique<wxBitmap>(clearDown.GetBitmapFor(parent));

    m_clearButton = new wxBitmapButton(this, kClearButtonId, clear, wxPoint(0, 0), wxDefaultSize, wxNO_BORDER,
                                       wxDefaultValidator, "button");
    m_clearButton->SetBitmapCurrent(clearHover);
    m_clearButton->SetBitmapPressed(clearDown);
    SetAccessibleName(m_clearButton, _("Clear search"), AccessibleRole::PushButton);

    m_text = new VistaSearchTextCtrl(this, kTextId, wxPoint(2, 3), wxDefaultSize);
    m_text->SetFont(searchFont(wxFONTSTYLE_ITALIC));

    // GTK draws entries and buttons taller than the 24 pixels this box was drawn for: the
    // box grows to what its parts need, so neither the text nor the button is cut.
    const wxSize buttonSize = m_clearButton->GetSize();
    const int entryHeight = m_text->GetBestSize().y;
    const int height = std::max({size.y, entryHeight + 4, buttonSize.y + 2});
    SetMinSize(wxSize(size.x, height));
    SetSize(wxSize(size.x, height));
    const wxSize client = GetClientSize();
    m_clearButton->Move(client.x - buttonSize.x, (client.y - buttonSize.y) / 2);
    m_text->SetSize(2, (client.y - entryHeight) / 2, std::max(10, client.x - buttonSize.x - 4), entryHeight);

    ShowCueStyle();
    m_clearButton->Hide();
    // The toolkit's placeholder: drawn while the box is empty, never part of its text.
    m_text->SetHint(_("Search"));
    SetAccessibleName(m_text, _("Search"), AccessibleRole::Text);
    m_text->Bind(wxEVT_KEY_DOWN, &VistaSearchCtrl::OnEntryKey, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        m_text->SetForegroundColour(m_showingCue ? CueColour()
                                                 : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        Refresh();
        event.Skip();
    });
}

VistaSearchCtrl::~VistaSearchCtrl() = default;

wxString VistaSearchCtrl::GetValue() const
{
    return m_text->GetValue();
}

void VistaSearchCtrl::ShowCueStyle()
{
    m_text->SetFont(searchFont(wxFONTSTYLE_ITALIC));
    m_text->SetForegroundColour(CueColour());
}

void VistaSearchCtrl::StartEditing()
{
    if (!m_showingCue)
        return;
    m_text->SetFont(searchFont(wxFONTSTYLE_NORMAL));
    m_text->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    m_showingCue = false;
}

void VistaSearchCtrl::SendChanged()
{
    VistaSearchButtonEvent event(wxEVT_VISTASEARCH_CHANGED, GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

void VistaSearchCtrl::OnTextChanged(wxCommandEvent&)
{
    const bool empty = m_text->GetValue().empty();
    if (m_clearButton->IsShown() == empty) {
        m_clearButton->Show(!empty);
        Refresh(); // the magnifier shows again where the button was
    }
    SendChanged();
}

void VistaSearchCtrl::FocusEntry()
{
    StartEditing();
    m_text->SetFocus();
}

void VistaSearchCtrl::OnEntryKey(wxKeyEvent& event)
{
    // Escape in a search field clears it, as the clear button does; with nothing to clear
    // it goes on to whoever else wants it.
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers() && m_clearButton->IsShown()) {
        Clear();
        return;
    }
    event.Skip();
}

void VistaSearchCtrl::OnClear(wxCommandEvent&)
{
    Clear();
}

void VistaSearchCtrl::Clear()
{
    ShowCueStyle();
    m_text->ChangeValue(wxEmptyString);
    m_showingCue = true;
    m_clearButton->Hide();
    Refresh();
    SendChanged();
}

void VistaSearchCtrl::OnLeftDown(wxMouseEvent& event)
{
    StartEditing();
    // A click on the entry itself still places the caret there; one on the frame around
    // it is ours alone.
    if (event.GetEventObject() == m_text)
        event.Skip();
}

void VistaSearchCtrl::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (m_magnifierBitmap->IsOk()) {
        const wxSize client = GetClientSize();
        const wxSize picture = m_magnifierBitmap->GetLogicalSize();
        dc.DrawBitmap(*m_magnifierBitmap, client.x - picture.x - 2, std::max(0, (client.y - picture.y) / 2), true);
    }
}
