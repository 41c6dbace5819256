#pragma once
// The search field of the top panel: a text entry that shows the grey italic cue "Search"
// until it is clicked, a magnifier at its right end, and a clear button while it holds
// text. Every change of the text and every press of the clear button sends one
// wxEVT_VISTASEARCH_CHANGED up to the parent; the control knows nothing about searching.
#include "search/VistaSearchButtonEvent.h"

#include <wx/bitmap.h>
#include <wx/panel.h>

#include <memory>

class VistaSearchTextCtrl;
class wxBitmapButton;

class VistaSearchCtrl : public wxPanel
{
public:
    VistaSearchCtrl(wxWindow* parent, const wxSize& size);
    ~VistaSearchCtrl() override;

    // The entry's text; "Search" while the untouched cue shows.
    wxString GetValue() const;

    // The cue's colour: the theme's dim text colour, kept readable on the entry.
    static wxColour CueColour();

    // Keyboard focus into the entry, leaving the cue as a click on it does.
    void FocusEntry();

    // True while the entry shows the cue style (grey italic).
    bool IsShowingCue() const { return m_showingCue; }
    VistaSearchTextCtrl* GetTextCtrl() const { return m_text; }
    wxBitmapButton* GetClearButton() const { return m_clearButton; }

    static constexpr int kClearButtonId = 0;
    static constexpr int kTextId = 1;

private:
    void OnClear(wxCommandEvent& event);
    void OnEntryKey(wxKeyEvent& event);
    void Clear();
    void OnTextChanged(wxCommandEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);

    void ShowCueStyle();
    // Leaves the cue: empty entry in the normal style, without a change event.
    void StartEditing();
    void SendChanged();

    wxBitmapButton* m_clearButton = nullptr;
    VistaSearchTextCtrl* m_text = nullptr;
    bool m_showingCue = true;
    std::unique_ptr<wxBitmap> m_magnifierBitmap;
    std::unique_ptr<wxBitmap> m_clearBitmap;
    std::unique_ptr<wxBitmap> m_clearHoverBitmap;
    std::unique_ptr<wxBitmap> m_clearDownBitmap;

    wxDECLARE_EVENT_TABLE();
};
