#include "controls/wxBitmapCheckBox.h"

#include "platform/Resources.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/log.h>

wxBEGIN_EVENT_TABLE(wxBitmapCheckBox, wxControl)
    EVT_LEFT_DOWN(wxBitmapCheckBox::OnLeftDown)
    EVT_PAINT(wxBitmapCheckBox::OnPaint)
wxEND_EVENT_TABLE()

namespace {

// A missing piece must not leave the control without a shape: fall back to a plain
// block of the piece's size so the label stays readable.
wxBitmap LoadPiece(const wxString& name, int width, const wxColour& fill)
{
    wxBitmap piece = LoadBitmapResource(name);
    if (piece.IsOk())
        return piece;
    wxLogDebug("Toggle control piece \"%s\" missing; drawing a plain one", name);
    wxBitmap plain(width, 24);
    wxMemoryDC dc(plain);
    dc.SetBackground(wxBrush(fill));
    dc.Clear();
    dc.SelectObject(wxNullBitmap);
    return plain;
}

} // namespace

wxBitmapCheckBox::wxBitmapCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, int pointSize,
                                   bool value, const wxPoint& pos)
    : m_size(0, 0), m_value(value), m_pointSize(pointSize)
{
    const wxColour grey(200, 200, 200);
    const wxColour blue(105, 150, 209);
    const wxBitmap whiteLeft = LoadPiece("whiteleft", 10, grey);
    const wxBitmap whiteRight = LoadPiece("whiteright", 10, grey);
    const wxBitmap whiteMiddle = LoadPiece("whitemiddle", 1, grey);
    const wxBitmap blueLeft = LoadPiece("blueleft", 10, blue);
    const wxBitmap blueRight = LoadPiece("blueright", 10, blue);
    const wxBitmap blueMiddle = LoadPiece("bluemiddle", 1, blue);

    m_uncheckedBitmap = ComposeBitmap(label, whiteLeft, whiteRight, whiteMiddle, pointSize, wxColour(100, 100, 100),
                                      *wxWHITE);
    m_checkedBitmap = ComposeBitmap(label, blueLeft, blueRight, blueMiddle, pointSize, *wxBLACK, *wxWHITE);
    m_size = wxSize(m_checkedBitmap->GetWidth(), m_checkedBitmap->GetHeight());

    if (!wxControl::Create(parent, id, pos, m_size, wxBORDER_NONE, wxDefaultValidator, "control"))
        return;
    SetLabel(label);
    SetValidator(wxDefaultValidator);
    SetInitialSize(m_size);
}

wxBitmapCheckBox::~wxBitmapCheckBox() = default;

std::unique_ptr<wxBitmap> wxBitmapCheckBox::ComposeBitmap(const wxString& label, const wxBitmap& left,
                                                          const wxBitmap& right, const wxBitmap& middle,
                                                          int pointSize, const wxColour& textColour,
                                                          const wxColour& textBackground)
{
    return ComposeBitmap(label, left, right, middle, middle, 0, pointSize, textColour, textBackground);
}

std::unique_ptr<wxBitmap> wxBitmapCheckBox::ComposeBitmap(const wxString& label, const wxBitmap& left,
                                                          const wxBitmap& right, const wxBitmap& firstMiddle,
                                                          const wxBitmap& middle, int split, int pointSize,
                                                          const wxColour& textColour,
                                                          const wxColour& textBackground)
{
    const wxFont font(pointSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString,
                      wxFONTENCODING_DEFAULT);

    // Measure on a scratch bitmap: a memory DC with nothing selected has no surface to
    // measure with on GTK.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(font);
    wxCoord tw = 0;
    wxCoord th = 0;
    dc.GetTextExtent(label, &tw, &th);
    dc.SelectObject(wxNullBitmap);

    const int leftWidth = left.GetWidth();
    const int height = left.GetHeight();
    auto bitmap = std::make_unique<wxBitmap>(leftWidth + right.GetWidth() + tw, height);
    dc.SelectObject(*bitmap);
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(textColour);
    dc.SetTextBackground(textBackground);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();

    dc.DrawBitmap(left, 0, 0, false);
    dc.DrawBitmap(right, leftWidth + tw, 0, false);
    for (int i = 0; i < tw; ++i)
        dc.DrawBitmap(i < split ? firstMiddle : middle, leftWidth + i, 0, false);
    // One pixel above centre, where the pill's highlight makes the text look centred.
    dc.DrawText(label, leftWidth, (height - th) / 2 - 1);

    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

const wxBitmap& wxBitmapCheckBox::UndeterminedBitmap()
{
    if (!m_undeterminedBitmap) {
        const wxColour grey(200, 200, 200);
        const wxColour blue(105, 150, 209);
        // Half blue, half grey: the body is blue up to the middle of the label (the two caps
        // are 10 pixels wide each).
        const int split = (m_size.x - 20) / 2;
        m_undeterminedBitmap =
            ComposeBitmap(GetLabel(), LoadPiece("blueleft", 10, blue), LoadPiece("whiteright", 10, grey),
                          LoadPiece("bluemiddle", 1, blue), LoadPiece("whitemiddle", 1, grey), split, m_pointSize,
                          *wxBLACK, *wxWHITE);
    }
    return *m_undeterminedBitmap;
}

const wxBitmap& wxBitmapCheckBox::DisabledBitmap()
{
    if (!m_disabledBitmap)
        m_disabledBitmap = std::make_unique<wxBitmap>(m_uncheckedBitmap->ConvertToDisabled());
    return *m_disabledBitmap;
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
    m_undetermined = state == wxCHK_UNDETERMINED;
    m_value = state == wxCHK_CHECKED;
    Refresh(true);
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
    const wxBitmap* image = m_value ? m_checkedBitmap.get() : m_uncheckedBitmap.get();
    if (m_undetermined)
        image = &UndeterminedBitmap();
    else if (!IsEnabled() && !m_value)
        image = &DisabledBitmap();
    dc.DrawBitmap(*image, 0, 0, false);
}

void wxBitmapCheckBox::OnLeftDown(wxMouseEvent& event)
{
    if (event.GetEventType() != wxEVT_LEFT_DOWN || !IsEnabled())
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
