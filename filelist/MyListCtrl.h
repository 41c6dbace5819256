#pragma once
#include <wx/listctrl.h>

#include <functional>

class ListPanel;

// The report list of the file list pane. Virtual: it asks the panel's rows for its
// texts, so a folder of 50,000 files fills at once. An item's document id is the
// docId of its row.
class MyListCtrl : public wxListView
{
public:
    MyListCtrl(ListPanel* panel, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // The document id of an item, 0 for none.
    int GetItemDocId(long item) const;
    // The item that shows a document, -1 when none does.
    long FindItemByDocId(int docId) const;
    void ShowContextMenu(const wxPoint& pos);

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    int OnGetItemImage(long item) const override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    ListPanel* m_panel;

    wxDECLARE_EVENT_TABLE();
};
