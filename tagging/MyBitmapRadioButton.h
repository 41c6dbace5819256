#pragma once
// A tag button of the tag strip. Its window id is the tag id (0 for "All Files"); a right
// click on a tag's button offers to rename or delete the tag. Ctrl+click and Ctrl+Space add
// the tag to the strip's combined filter (or take it out), Shift+click and Shift+Space
// exclude it.
#include "controls/wxBitmapRadioButton.h"

#include <memory>

class TagPanel;
class wxContextMenuEvent;
class wxMenu;

class MyBitmapRadioButton : public wxBitmapRadioButton
{
public:
    enum MenuId { ID_Rename = 1, ID_Delete = 2 };

    MyBitmapRadioButton(TagPanel* parent, int tagId, const wxString& label, bool value, wxBitmapRadioGroup* group);

    // "Rename" and "Delete"; none for "All Files".
    std::unique_ptr<wxMenu> CreateContextMenu() const;

    void OnLeftDown(wxMouseEvent& event) override;
    void Activate() override;
    void OnKeyDown(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnRenameTag(wxCommandEvent& event);
    void OnDeleteTag(wxCommandEvent& event);

private:
    TagPanel* m_panel;
    int m_tagId;

    wxDECLARE_EVENT_TABLE();
};
