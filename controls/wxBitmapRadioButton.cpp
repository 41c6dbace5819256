#include "controls/wxBitmapRadioButton.h"

#include "controls/wxBitmapRadioGroup.h"
#include "platform/Accessibility.h"

wxBitmapRadioButton::wxBitmapRadioButton(wxWindow* parent, wxWindowID id, const wxString& label, int pointSize,
                                         bool value, wxBitmapRadioGroup* group, const wxPoint& pos)
    : wxBitmapCheckBox(parent, id, label, pointSize, false, pos), m_group(group)
{
    MakeAccessibleToggle(this, AccessibleKind::RadioButton, label, [this] { return GetValue(); },
                         [this] { Activate(); });
    if (!m_group)
        return;
    m_group->Add(this);
    if (value)
        m_group->Select(this);
}

wxBitmapRadioButton::~wxBitmapRadioButton()
{
    if (m_group)
        m_group->Remove(this);
}

void wxBitmapRadioButton::SetValueAndNotify(bool value)
{
    if (value == GetValue())
        return;
    wxBmpRadioButtonEvent changing(wxEVT_BMPRADIOBUTTON_CHANGING, GetId());
    changing.SetEventObject(this);
    changing.value = GetValue();
    GetEventHandler()->ProcessEvent(changing);
    SetValue(value);
}

void wxBitmapRadioButton::OnLeftDown(wxMouseEvent& event)
{
    if (event.GetEventType() != wxEVT_LEFT_DOWN || !IsEnabled())
        return;
    Activate();
}

void wxBitmapRadioButton::Activate()
{
    if (GetValue() || !IsEnabled())
        return;
    if (m_group)
        m_group->Select(this);
    else
        SetValueAndNotify(true); // a lone button behaves as a group of one
    SendClicked(true);
}
