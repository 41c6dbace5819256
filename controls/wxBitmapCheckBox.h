#pragma once
// A pill-shaped check box: grey pill with grey text when unchecked, blue pill with black
// text when checked. Both images are composed once, at construction, from the label and
// the "white*"/"blue*" bitmap resources, and the control keeps their size. A click toggles
// the state and sends wxEVT_BMPCHECKBOX_CLICKED; SetValue changes it silently. The window
// id is the caller's key (tag controls carry the tag id), so ids need not be unique.
//
// A box that stands for several files at once can also be undetermined (some of them
// have the tag): a pill half blue, half grey. Only Set3StateValue puts it there; a click
// makes it checked, and, when the third state is allowed for the user, a click on the
// unchecked box brings it back, so "leave each file as it is" can be chosen again.
// A disabled box looks faded and ignores clicks.
#include "controls/wxBmpCheckBoxEvent.h"

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/control.h>

#include <memory>

class wxBitmapCheckBox : public wxControl
{
public:
    wxBitmapCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, int pointSize, bool value,
                     const wxPoint& pos = wxDefaultPosition);
    ~wxBitmapCheckBox() override;

    // True only when checked (an undetermined box is not).
    bool GetValue() const { return m_value && !m_undetermined; }
    // Repaints when the value changes; sends no event.
    void SetValue(bool value);

    wxCheckBoxState Get3StateValue() const;
    // Like SetValue, with the undetermined state as a third choice.
    void Set3StateValue(wxCheckBoxState state);
    void AllowThirdStateForUser(bool allow) { m_allowThirdStateForUser = allow; }
    bool Is3rdStateAllowedForUser() const { return m_allowThirdStateForUser; }

    bool Enable(bool enable = true) override;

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
    // The same pill, its body drawn with `firstMiddle` up to column `split` of the label and
    // with `middle` after it.
    static std::unique_ptr<wxBitmap> ComposeBitmap(const wxString& label, const wxBitmap& left,
                                                   const wxBitmap& right, const wxBitmap& firstMiddle,
                                                   const wxBitmap& middle, int split, int pointSize,
                                                   const wxColour& textColour, const wxColour& textBackground);

    // The images of the rarer looks, made when first needed.
    const wxBitmap& UndeterminedBitmap();
    const wxBitmap& DisabledBitmap();

    std::unique_ptr<wxBitmap> m_checkedBitmap;
    std::unique_ptr<wxBitmap> m_uncheckedBitmap;
    std::unique_ptr<wxBitmap> m_undeterminedBitmap;
    std::unique_ptr<wxBitmap> m_disabledBitmap;
    wxSize m_size;
    bool m_value = false;
    bool m_undetermined = false;
    bool m_allowThirdStateForUser = false;
    int m_pointSize = 10;

    wxDECLARE_EVENT_TABLE();
};
