#include "tagging/TagWindow.h"

#include "storage/AppServices.h"
#include "tagging/AttributeMirror.h"
#include "tagging/TagPanel.h"

#include <wx/sizer.h>
#include <wx/splitter.h>

namespace {

// Tags a file brought that were too many to take at once, all in one message: they are not
// lost, the file still carries them, but the user should know they are not in the folder.
void TellTagsLeftOut()
{
    const std::vector<TagsLeftOut> leftOut = takeTagsLeftOut();
    if (leftOut.empty())
        return;
    wxString text;
    for (const TagsLeftOut& file : leftOut) {
        if (!text.empty())
            text << "\n\n";
        text << wxString::Format(_("\"%s\" carries more new tags than are taken from one file at a time (%zu). "
                                 "These %zu were not added to the folder; the file still carries them: "),
                                 file.fileName, kMaxNewTagsPerFile, file.names.size());
        for (size_t i = 0; i < file.names.size(); ++i)
            text << (i ? ", " : "") << file.names[i];
    }
    Services::report(text, wxTRANSLATE("Too many tags"));
}

} // namespace

wxBEGIN_EVENT_TABLE(TagWindow, wxPanel)
    EVT_SIZE(TagWindow::OnSize)
wxEND_EVENT_TABLE()

TagWindow::TagWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     const FolderContext& context)
    : wxPanel(parent, id, pos, size, wxCLIP_CHILDREN | wxNO_BORDER | wxFULL_REPAINT_ON_RESIZE, "panel")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_tagPanel = new TagPanel(this, wxSize(50, 600), context);
    m_tagPanel->RebuildTags(true, false);
    CallAfter([] { TellTagsLeftOut(); });
    sizer->Add(m_tagPanel, 1, wxEXPAND, 0);
    SetSizer(sizer, true);
    // The toolkit takes the size we were made with as our minimum; ours is the widest
    // button's width, and the frame decides the height.
    SetMinSize(wxDefaultSize);
    SetSize(wxSize(sizer->GetMinSize().x, GetSize().y));
    m_tagPanel->SetPanelHeight(GetClientSize().y);
    Layout();
}


void TagWindow::SetFolderContext(const FolderContext& context)
{
    m_tagPanel->SetFolderContext(context);
}

void TagWindow::RebuildTags(bool resetSelection, bool ignoreNextChange)
{
    m_tagPanel->RebuildTags(resetSelection, ignoreNextChange);
    // After the strip shows what was taken; not inside this call, which may come from a
    // handler that a modal box would hold up.
    CallAfter([] { TellTagsLeftOut(); });
    m_tagPanel->SetPanelHeight(GetClientSize().y);
    InvalidateBestSize();
    Layout();
    if (GetParent())
        GetParent()->Layout();
    WidenToFit();
}

void TagWindow::WidenToFit()
{
    auto* splitter = wxDynamicCast(GetParent(), wxSplitterWindow);
    const int best = GetBestSize().x;
    if (!splitter || splitter->GetWindow1() != this || !splitter->IsSplit() || best <= m_fittedWidth)
        return;
    m_fittedWidth = best;
    if (splitter->GetSashPosition() < best)
        splitter->SetSashPosition(best);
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
