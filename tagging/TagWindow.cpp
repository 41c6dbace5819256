#include "tagging/TagWindow.h"

#include "tagging/TagPanel.h"

#include <wx/sizer.h>

wxBEGIN_EVENT_TABLE(TagWindow, wxPanel)
    EVT_SIZE(TagWindow::OnSize)
wxEND_EVENT_TABLE()

TagWindow::TagWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxCLIP_CHILDREN | wxNO_BORDER | wxFULL_REPAINT_ON_RESIZE, "panel")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_tagPanel = new TagPanel(this, wxSize(50, 600));
    m_tagPanel->RebuildTags(true, false);
    sizer->Add(m_tagPanel, 1, wxEXPAND, 0);
    SetSizer(sizer, true);
    // The toolkit takes the size we were made with as our minimum; ours is the widest
    // button's width, and the frame decides the height.
    SetMinSize(wxDefaultSize);
    SetSize(wxSize(sizer->GetMinSize().x, GetSize().y));
    m_tagPanel->SetPanelHeight(GetClientSize().y);
    Layout();
}

void TagWindow::RebuildTags(bool resetSelection, bool ignoreNextChange)
{
    m_tagPanel->RebuildTags(resetSelection, ignoreNextChange);
    m_tagPanel->SetPanelHeight(GetClientSize().y);
    InvalidateBestSize();
    Layout();
    if (GetParent())
        GetParent()->Layout();
}

int TagWindow::GetSelectedTag() const
{
    return m_tagPanel->GetSelectedTag();
}

void TagWindow::SetSelectedTag(int tagId)
{
    m_tagPanel->SetSelectedTag(tagId);
}

void TagWindow::OnSize(wxSizeEvent&)
{
    m_tagPanel->SetPanelHeight(GetClientSize().y);
    Layout();
}
