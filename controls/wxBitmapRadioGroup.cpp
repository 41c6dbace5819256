/*
 * Keeps the group's buttons in the order they were added, plus the index of the checked one (-1
 * for none). Select unchecks the old button and then checks the new one, with each change
 * announced; SelectQuietly does the same silently. Remove shifts the index so it still names the
 * same button, and the destructor clears each button's pointer to the group.
 */
#include "controls/wxBitmapRadioGroup.h"

#include "controls/wxBitmapRadioButton.h"

#include <algorithm>

wxBitmapRadioGroup::~wxBitmapRadioGroup()
{
    for (wxBitmapRadioButton* button : m_buttons)
        button->m_group = nullptr;
}

void wxBitmapRadioGroup::Add(wxBitmapRadioButton* button)
{
    m_buttons.push_back(button);
}

void wxBitmapRadioGroup::Select(wxBitmapRadioButton* button)
{
    UnselectCurrent();
    const auto it = std::find(m_buttons.begin(), m_buttons.end(), button);
    m_selection = it == m_buttons.end() ? -1 : static_cast<int>(it - m_buttons.begin());
    button->SetValueAndNotify(true);
}

void wxBitmapRadioGroup::SelectQuietly(wxBitmapRadioButton* button)
{
    const auto it = std::find(m_buttons.begin(), m_buttons.end(), button);
    // A button from outside the group is ignored; null goes on to leave none checked.
    if (button && it == m_buttons.end())
        return;
    // Re-selecting the checked button leaves it checked.
    if (m_selection != -1 && m_buttons[m_selection] != button)
        m_buttons[m_selection]->SetValue(false);
    m_selection = button ? static_cast<int>(it - m_buttons.begin()) : -1;
    if (button)
        button->SetValue(true);
}

void wxBitmapRadioGroup::UnselectCurrent()
{
    // The index stays: Select overwrites it straight after.
    if (m_selection != -1)
        m_buttons[m_selection]->SetValueAndNotify(false);
}

void wxBitmapRadioGroup::Remove(wxBitmapRadioButton* button)
{
    const auto it = std::find(m_buttons.begin(), m_buttons.end(), button);
    if (it == m_buttons.end())
        return;
    const int index = static_cast<int>(it - m_buttons.begin());
    m_buttons.erase(it);
    // Example: with selection 3, removing index 1 makes it 2, which is the same button.
    if (m_selection == index)
        m_selection = -1;
    else if (m_selection > index)
        --m_selection;
}
