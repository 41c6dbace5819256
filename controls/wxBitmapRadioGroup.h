#pragma once
// The buttons among which at most one is checked. Not a window and not an owner: the
// buttons belong to their parent window, the group to whoever created it. A button that
// is destroyed leaves its group, and a group that is destroyed first is forgotten by its
// buttons, so either may go first.
#include <vector>

class wxBitmapRadioButton;

class wxBitmapRadioGroup
{
public:
    wxBitmapRadioGroup() = default;
    ~wxBitmapRadioGroup();
    wxBitmapRadioGroup(const wxBitmapRadioGroup&) = delete;
    wxBitmapRadioGroup& operator=(const wxBitmapRadioGroup&) = delete;

    void Add(wxBitmapRadioButton* button);
    // Unchecks the current button, then checks `button`; each change is announced first.
    void Select(wxBitmapRadioButton* button);
    void UnselectCurrent();
    // Makes `button` the checked one without announcing it (a button made for a selection
    // that was announced before it existed); null leaves none checked.
    void SelectQuietly(wxBitmapRadioButton* button);

    // Index of the checked button in the order of Add, -1 when none.
    int GetSelection() const { return m_selection; }
    std::vector<wxBitmapRadioButton*> GetButtons() const { return m_buttons; }

private:
    friend class wxBitmapRadioButton;
    void Remove(wxBitmapRadioButton* button);

    std::vector<wxBitmapRadioButton*> m_buttons;
    int m_selection = -1;
};
