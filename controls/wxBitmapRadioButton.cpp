#include "controls/wxBitmapRadioButton.h"

#include "controls/wxBitmapRadioGroup.h"
#include "platform/Accessibility.h"

wxBitmapRadioButton::wxBitmapRadioButton(wxWindow* parent, wxWindowID id, const wxString& label, int pointSize,
                                         bool value, wxBitmapRadioGroup* group, const wxPoint& pos)
    : wxBitmapCheckBox(parent, id, label, pointSize, false, pos), m_group(group)
{
    MakeAccessibleToggle(this, AccessibleKind::RadioButton, label, [this] { return GetValue(); },
                         [this] { Activate(); });
    // Arrows may leave the focus on a button that is not the group's Tab stop; Tab then
    // leaves the group from where the stop is, as it does from the stop itself.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_TAB || event.ControlDown() || event.AltDown() || !m_group ||
            AcceptsFocusFromKeyboard()) {
            event.Skip();
            return;
        }
        for (wxBitmapRadioButton* button : m_group->GetButtons())
            if (button->AcceptsFocusFromKeyboard()) {
                button->SetFocus();
                break;
            }
        event.Skip();
    });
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
    RefreshTabStop();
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

bool wxBitmapRadioButton::AcceptsFocusFromKeyboard() const
{
    if (!AcceptsFocus())
        return false;
    if (!m_group)
        return true;
    const std::vector<wxBitmapRadioButton*> buttons = m_group->GetButtons();
    for (const wxBitmapRadioButton* button : buttons)
        if (button->GetValue() && button->AcceptsFocus())
            return button == this;
    for (const wxBitmapRadioButton* button : buttons)
        if (button->AcceptsFocus())
            return button == this;
    return true;
}

void wxBitmapRadioButton::RefreshTabStop()
{
    // GTK keeps its own Tab chain, made from the windows that took keyboard focus when the
    // parent's children last changed. Moving a window to the place it already has makes the
    // parent make it again.
    wxWindow* parent = GetParent();
    if (!parent || parent->IsBeingDeleted() || IsBeingDeleted())
        return;
    const wxWindowList& siblings = parent->GetChildren();
    const auto self = siblings.Find(const_cast<wxBitmapRadioButton*>(this));
    if (!self)
        return;
    if (self->GetPrevious())
        MoveAfterInTabOrder(self->GetPrevious()->GetData());
    else if (self->GetNext())
        MoveBeforeInTabOrder(self->GetNext()->GetData());
}
