#pragma once
// A pill-shaped check box: a quiet pill when unchecked, a pill in the theme's selection
// colours when checked, its label drawn in bold. It is painted from the desktop theme's
// colours at the window's scale factor, so it follows light and dark themes and stays crisp
// at scale 2. A click, or Space while it has the focus, toggles the state and sends
// wxEVT_BMPCHECKBOX_CLICKED; SetValue changes it silently. Arrow keys move the focus to the
// neighbouring pill. The window id is the caller's key (tag controls carry the tag id), so
// ids need not be unique.
//
// A box that stands for several files at once can also be undetermined (some of them
// have the tag): a pill half in the checked colours, half in the unchecked ones. Only
// Set3StateValue puts it there; a click makes it checked, and, when the third state is
// allowed for the user, a click on the unchecked box brings it back, so "leave each file
// as it is" can be chosen again. A disabled box looks faded and ignores clicks and keys.
#include "controls/wxBmpCheckBoxEvent.h"

#include <wx/checkbox.h>
#include <wx/control.h>
#include <wx/dc.h>
#include <wx/font.h>

class wxBitmapCheckBox : public wxControl
{
public:
    // Widest label text in pixels; a longer label is drawn shortened with an ellipsis (the
    // control keeps the whole label as its text).
    static constexpr int kMaxLabelWidth = 300;

    // The text drawn for label with dc's font: the first line, cut to kMaxLabelWidth.
    static wxString ShownLabel(const wxString& label, wxDC& dc);
    // The height of every pill, and the width of one with that label in dc's font (the
    // control's size, known before it is made).
    static constexpr int kPillHeight = 24;
    static int PillWidth(const wxString& label, wxDC& dc, const wxString& badge = wxString());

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

    // Excluded: the pill stands for "not this" (a tag filter's excluded tag), drawn in the
    // unchecked colours with its label struck through and its border dashed, and named so
    // for assistive technology. Not checked while excluded.
    void SetExcluded(bool excluded);
    bool IsExcluded() const { return m_excluded; }
    // Faded: drawn in paler colours with a label that still reads, taking clicks and keys (a
    // tag no file carries).
    void SetFaded(bool faded);
    bool IsFaded() const { return m_faded; }
    // A small text after the label (a count); the pill grows or shrinks to hold it.
    void SetBadge(const wxString& badge);
    const wxString& GetBadge() const { return m_badge; }

    bool AcceptsFocus() const override { return IsShown() && IsEnabled(); }
    bool AcceptsFocusFromKeyboard() const override { return AcceptsFocus(); }

    virtual void OnPaint(wxPaintEvent& event);
    virtual void OnLeftDown(wxMouseEvent& event);

    // The font a label of that point size is drawn in: the theme's face, bold.
    static wxFont LabelFont(int pointSize);
    // What a click does: here, toggle and report. Also what Space and an assistive
    // technology's "click" action do.
    virtual void Activate();

protected:
    wxSize DoGetBestSize() const override;

    // Sends wxEVT_BMPCHECKBOX_CLICKED from this control with the given state.
    void SendClicked(bool value);

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnFocusChanged(wxFocusEvent& event);
    // The next (+1) or previous (-1) visible pill among the parent's children.
    wxBitmapCheckBox* Neighbour(int direction) const;

    wxSize m_size;
    int m_pointSize;
    bool m_value = false;
    bool m_undetermined = false;
    bool m_allowThirdStateForUser = false;
    bool m_excluded = false;
    bool m_faded = false;
    wxString m_badge;

    wxDECLARE_EVENT_TABLE();
};
