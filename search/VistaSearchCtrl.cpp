#include "search/VistaSearchCtrl.h"

#include "platform/Resources.h"
#include "search/VistaSearchTextCtrl.h"

#include <wx/bmpbuttn.h>
#include <wx/dcclient.h>

#include <algorithm>

namespace {
const wxColour kCueColour(100, 100, 100);

wxFont searchFont(wxFontStyle style)
{
    return wxFont(9, wxFONTFAMILY_SWISS, style, wxFONTWEIGHT_NORMAL, false);
}
} // namespace

wxBEGIN_EVENT_TABLE(VistaSearchCtrl, wxPanel)
    EVT_BUTTON(VistaSearchCtrl::kClearButtonId, VistaSearchCtrl::OnClear)
    EVT_TEXT(wxID_ANY, VistaSearchCtrl::OnTextChanged)
    EVT_LEFT_DOWN(VistaSearchCtrl::OnLeftDown)
    EVT_PAINT(VistaSearchCtrl::OnPaint)
wxEND_EVENT_TABLE()

VistaSearchCtrl::VistaSearchCtrl(wxWindow* parent, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_SIMPLE, "panel")
{
    m_magnifierBitmap = std::make_unique<wxBitmap>(LoadBitmapResource("magnifier"));
    m_clearBitmap = std::make_unique<wxBitmap>(LoadBitmapResource("clear_reg"));
    m_clearHoverBitmap = std::make_unique<wxBitmap>(LoadBitmapResource("clear_hover"));
    m_clearDownBitmap = std::make_unique<wxBitmap>(LoadBitmapResource("clear_down"));

    m_clearButton = new wxBitmapButton(this, kClearButtonId, *m_clearBitmap, wxPoint(0, 0), wxDefaultSize,
                                       wxNO_BORDER, wxDefaultValidator, "button");
    m_clearButton->SetBitmapHover(*m_clearHoverBitmap);
    m_clearButton->SetBitmapPressed(*m_clearDownBitmap);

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
    m_text->ChangeValue("Search");
}

VistaSearchCtrl::~VistaSearchCtrl() = default;

wxString VistaSearchCtrl::GetValue() const
{
    return m_text->GetValue();
}

void VistaSearchCtrl::ShowCueStyle()
{
    m_text->SetFont(searchFont(wxFONTSTYLE_ITALIC));
    m_text->SetForegroundColour(kCueColour);
}

void VistaSearchCtrl::StartEditing()
{
    if (!m_showingCue)
        return;
    m_text->SetFont(searchFont(wxFONTSTYLE_NORMAL));
    m_text->ChangeValue(wxEmptyString);
    m_text->SetForegroundColour(*wxBLACK);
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

void VistaSearchCtrl::OnClear(wxCommandEvent&)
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
        dc.DrawBitmap(*m_magnifierBitmap, client.x - m_magnifierBitmap->GetWidth() - 2,
                      std::max(0, (client.y - m_magnifierBitmap->GetHeight()) / 2), false);
    }
}
