#pragma once
// The main window's drop target: files and folders dropped from a file manager are
// imported into the current folder (moved, or copied while Ctrl is held), then the list,
// the tag strip and the detail pane are refreshed. Rows of our own list dropped back on
// the window are ignored.
#include <wx/dnd.h>

class ListPanel;

class DnDFile : public wxFileDropTarget
{
public:
    explicit DnDFile(ListPanel* listPanel);

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

private:
    void Import(const wxArrayString& filenames, bool move);

    ListPanel* m_listPanel;
};
