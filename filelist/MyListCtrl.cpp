#include "filelist/MyListCtrl.h"

#include "app/MainWindows.h"
#include "filelist/FolderModel.h"
#include "filelist/ListPanel.h"

#include <wx/menu.h>

wxBEGIN_EVENT_TABLE(MyListCtrl, wxListView)
    EVT_KEY_DOWN(MyListCtrl::OnKeyDown)
    EVT_CONTEXT_MENU(MyListCtrl::OnContextMenu)
    EVT_KILL_FOCUS(MyListCtrl::OnKillFocus)
wxEND_EVENT_TABLE()

MyListCtrl::MyListCtrl(ListPanel* panel, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxListView(panel, id, pos, size, style | wxLC_VIRTUAL, wxDefaultValidator, "listCtrl"), m_panel(panel)
{
}

int MyListCtrl::GetItemDocId(long item) const
{
    const auto& rows = m_panel->GetModel().rows();
    return item >= 0 && static_cast<size_t>(item) < rows.size() ? rows[item].docId : 0;
}

long MyListCtrl::FindItemByDocId(int docId) const
{
    const auto& rows = m_panel->GetModel().rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].docId == docId)
            return static_cast<long>(i);
    return -1;
}

wxString MyListCtrl::OnGetItemText(long item, long column) const
{
    const auto& rows = m_panel->GetModel().rows();
    if (item < 0 || static_cast<size_t>(item) >= rows.size())
        return wxEmptyString;
    const ListData& row = rows[item];
    switch (column) {
    case 0: return row.name;
    case 1: return row.description;
    case 2: return row.sizeText;
    case 3: return row.typeText;
    case 4: return row.dateText;
    case 5: return row.tags;
    default: return wxEmptyString;
    }
}

int MyListCtrl::OnGetItemImage(long item) const
{
    const auto& rows = m_panel->GetModel().rows();
    return item >= 0 && static_cast<size_t>(item) < rows.size() ? rows[item].imageIndex : -1;
}

int MyListCtrl::OnGetItemColumnImage(long item, long column) const
{
    return column == 0 ? OnGetItemImage(item) : -1;
}

void MyListCtrl::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE) {
        if (ListPanel* list = GetListPanel())
            list->DeleteSelected();
        return;
    }
    event.Skip();
}

void MyListCtrl::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint pos = event.GetPosition();
    if (pos == wxDefaultPosition) {
        const wxSize size = GetSize();
        pos = wxPoint(size.x / 2, size.y / 2);
    } else {
        pos = ScreenToClient(pos);
    }
    int flags = 0;
    const long item = HitTest(pos, flags);
    currentDocId = item >= 0 ? GetItemDocId(item) : 0;
    ShowContextMenu(pos);
}

void MyListCtrl::ShowContextMenu(const wxPoint& pos)
{
    wxMenu menu;
    menu.Append(ListPanel::ID_Open, "Open");
    menu.Append(ListPanel::ID_Rename, "Rename");
    menu.Append(ListPanel::ID_Delete, "Delete");
    menu.AppendSeparator();
    menu.Append(ListPanel::ID_Properties, "Properties");
    PopupMenu(&menu, pos);
}

void MyListCtrl::OnKillFocus(wxFocusEvent&)
{
    // Deliberately not skipped: losing the focus must not change how the selection looks.
}
