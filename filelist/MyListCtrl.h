#pragma once
#include <wx/listctrl.h>
#include <wx/timer.h>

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

    // The item whose row holds a point given in this control's client coordinates (the
    // header included), -1 when the point is on no row.
    long ItemAtPoint(const wxPoint& pos) const;
    // The row the commands of the context menu act on: it becomes the selection, unless it
    // belongs to it and keepSelection is set, and it takes the focus. -1 clears the
    // selection, so that Delete acts on nothing the user did not point at.
    void TargetItem(long item, bool keepSelection);

    // The column whose right edge is at x in the header (within a few pixels either side,
    // where the pointer turns into the resize arrows), -1 when none is.
    int ColumnEdgeAt(int headerX) const;
    // The column header window, for events of its own.
    wxWindow* GetHeaderWindow() const;

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnHeaderDoubleClick(wxMouseEvent& event);

    ListPanel* m_panel;
    // The row under the last right press and whether it was selected before the press.
    long m_pressedItem = -1;
    bool m_pressedWasSelected = false;
    bool m_pressed = false;
    // The column a double click on the header fitted, until the button is up.
    int m_fittedColumn = -1;
    wxTimer m_refit;
    mutable wxItemAttr m_cutAttr; // rows of files on the clipboard to be moved

    wxDECLARE_EVENT_TABLE();
};
