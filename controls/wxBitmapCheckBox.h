#pragma once
// A pill-shaped check box: grey pill with grey text when unchecked, blue pill with black
// text when checked. Both images are composed once, at construction, from the label and
// the "white*"/"blue*" bitmap resources, and the control keeps their size. A click toggles
// the state and sends wxEVT_BMPCHECKBOX_CLICKED; SetValue changes it silently. The window
// id is the caller's key (tag controls carry the tag id), so ids need not be unique.
#include "controls/wxBmpCheckBoxEvent.h"

#include <wx/bitmap.h>
#include <wx/control.h>

#include <memory>

class wxBitmapCheckBox : public wxControl
{
public:
    wxBitmapCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, int pointSize, bool value,
                     const wxPoint& pos = wxDefaultPosition);
    ~wxBitmapCheckBox() override;

    bool GetValue() const { return m_value; }
    // Repaints when the value changes; sends no event.
    void SetValue(bool value);

    // Clicks are the only input: keyboard navigation passes these controls by.
    bool AcceptsFocusFromKeyboard() const override { return false; }

    virtual void OnPaint(wxPaintEvent& event);
    virtual void OnLeftDown(wxMouseEvent& event);

protected:
    wxSize DoGetBestSize() const override;

    // Sends wxEVT_BMPCHECKBOX_CLICKED from this control with the given state.
    void SendClicked(bool value);

private:
    // The label drawn between the two caps of a pill whose body is the middle piece
    // repeated once per pixel of text width.
    static std::unique_ptr<wxBitmap> ComposeBitmap(const wxString& label, const wxBitmap& left,
                                                   const wxBitmap& right, const wxBitmap& middle, int pointSize,
                                                   const wxColour& textColour, const wxColour& textBackground);

    std::unique_ptr<wxBitmap> m_checkedBitmap;
    std::unique_ptr<wxBitmap> m_uncheckedBitmap;
    wxSize m_size;
    bool m_value = false;

    wxDECLARE_EVENT_TABLE();
};
