#include "tagging/TagPanel.h"

#include "controls/PaneEvents.h"
#include "controls/wxBitmapRadioGroup.h"
#include "controls/wxBmpRadioButtonEvent.h"
#include "platform/Accessibility.h"
#include "storage/DBError.h"
#include "storage/TagDAO.h"
#include "tagging/MyBitmapRadioButton.h"
#include "tagging/TagWindow.h"

#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(TagPanel, wxScrolledWindow)
    EVT_BMPRADIOBUTTON_CHANGING(wxID_ANY, TagPanel::OnTagChanging)
wxEND_EVENT_TABLE()

TagPanel::TagPanel(TagWindow* parent, const wxSize& size)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, size,
                       wxCLIP_CHILDREN | wxNO_BORDER | wxFULL_REPAINT_ON_RESIZE | wxVSCROLL, "panel"),
      m_owner(parent), m_sizer(new wxBoxSizer(wxVERTICAL))
{
    SetScrollRate(50, 50);
    SetAccessibleName(this, "Tags", AccessibleRole::Panel);
    SetSizer(m_sizer);
}

// The group goes before the buttons (children go with the base window); they forget it.
TagPanel::~TagPanel() = default;

void TagPanel::SetPanelHeight(int height)
{
    const wxRect r = GetRect();
    SetSize(r.x, r.y, r.width, height);
    Refresh();
}

void TagPanel::RebuildTags(bool resetSelection, bool ignoreNextChange)
{
    m_ignoreNextChange = ignoreNextChange;
    Freeze();
    if (resetSelection)
        m_selectedTag = 0;

    // A rebuild may be asked for by one of these very buttons (rename or delete from its
    // context menu), so they are hidden now and deleted once the current event is over.
    for (wxSizerItem* item : m_sizer->GetChildren()) {
        if (wxWindow* w = item->GetWindow()) {
            w->Hide();
            m_retired.push_back(w);
        }
    }
    m_sizer->Clear(false);
    if (!m_retired.empty())
        CallAfter(&TagPanel::DestroyRetiredButtons);

    const std::vector<TagDO> tags = TagDAO::findByAll();

    m_radioGroup = std::make_unique<wxBitmapRadioGroup>();
    m_sizer->Add(20, 20, 0, 0, 0);

    auto* all = new MyBitmapRadioButton(this, 0, "All Files", m_selectedTag == 0, m_radioGroup.get());
    m_sizer->Add(all, 0, wxALIGN_CENTER, 0);
    int maxWidth = all->GetSize().x;
    m_sizer->Add(2, 2, 0, 0, 0);

    for (const TagDO& tag : tags) {
        auto* button = new MyBitmapRadioButton(this, tag.getId(), tag.getName(), tag.getId() == m_selectedTag,
                                               m_radioGroup.get());
        m_sizer->Add(button, 0, wxALIGN_CENTER, 0);
        maxWidth = std::max(maxWidth, button->GetSize().x);
        m_sizer->Add(2, 2, 0, 0, 0);
    }

    m_bestSize = wxSize(maxWidth + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + 6,
                        GetParent() ? GetParent()->GetSize().y : m_bestSize.y);
    SetSize(wxSize(m_bestSize.x, GetSize().y));
    // Only the width is a minimum: the height follows the strip, which may be any height.
    SetMinSize(wxSize(m_bestSize.x, 0));
    InvalidateBestSize();

    Layout();
    m_sizer->Layout();
    FitInside();
    Refresh();
    Thaw();
    m_ignoreNextChange = false;
}

std::vector<wxBitmapRadioButton*> TagPanel::GetButtons() const
{
    return m_radioGroup ? m_radioGroup->GetButtons() : std::vector<wxBitmapRadioButton*>();
}

wxSize TagPanel::DoGetBestSize() const
{
    return m_bestSize;
}

void TagPanel::OnTagChanging(wxBmpRadioButtonEvent& event)
{
    // value false: this button is the one becoming checked.
    if (!m_ignoreNextChange && !event.value) {
        m_selectedTag = event.GetId();
        try {
            PaneEvent chosen(EVT_PANE_TAG_CHOSEN);
            chosen.SetInt(m_selectedTag);
            ReportFromPane(this, chosen);
        } catch (const DBError&) {
            // Already reported to the user; the strip stays usable (this may run inside a
            // rebuild, which must get to its Thaw).
        }
    }
    m_ignoreNextChange = false;
}

TagPanel::HandlerScope::HandlerScope(TagPanel* panel) : m_panel(panel)
{
    ++m_panel->m_handlersRunning;
}

TagPanel::HandlerScope::~HandlerScope()
{
    if (--m_panel->m_handlersRunning == 0 && !m_panel->m_retired.empty())
        m_panel->CallAfter(&TagPanel::DestroyRetiredButtons);
}

void TagPanel::DestroyRetiredButtons()
{
    // A nested event loop (a dialog, a popup menu) may get here while a replaced button is
    // still running its handler; the scope's end calls again.
    if (m_handlersRunning > 0)
        return;
    std::vector<wxWindow*> retired;
    retired.swap(m_retired);
    for (wxWindow* w : retired)
        w->Destroy();
}
