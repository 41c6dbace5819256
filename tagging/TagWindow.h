#pragma once
// The tag strip at the left of the main window. It holds the TagPanel with the tag buttons
// and keeps the panel as tall as itself; the selected tag (0 = "All Files") survives
// rebuilds unless a caller resets it.
#include "storage/FolderContext.h"

#include <wx/panel.h>

class TagPanel;

class TagWindow : public wxPanel
{
public:
    // The tags shown are those of `context`'s folder.
    TagWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const FolderContext& context);

    // Another folder became current; RebuildTags shows its tags.
    void SetFolderContext(const FolderContext& context);

    // After tags may have changed. resetSelection selects "All Files"; ignoreNextChange
    // keeps the file list and the detail pane as they are (callers that refresh those
    // themselves), otherwise the list is reloaded for the selected tag.
    void RebuildTags(bool resetSelection, bool ignoreNextChange);
    int GetSelectedTag() const;
    // Records the selection only: no rebuild, no reload, no repaint.
    void SetSelectedTag(int tagId);

    TagPanel* GetTagPanel() const { return m_tagPanel; }

    // Widens the strip's pane of the window's splitter to the widest pill when that pill is
    // wider than at the last fit (a longer tag made while the window is open); a width the
    // user dragged the strip to stays otherwise.
    void WidenToFit();

private:
    void OnSize(wxSizeEvent& event);

    TagPanel* m_tagPanel;
    int m_fittedWidth = 0;

    wxDECLARE_EVENT_TABLE();
};
