#include "filelist/MyListCtrl.h"

#include "filelist/FolderModel.h"
#include "filelist/ListPanel.h"

#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdlib>

wxBEGIN_EVENT_TABLE(MyListCtrl, wxListView)
    EVT_KEY_DOWN(MyListCtrl::OnKeyDown)
    EVT_CONTEXT_MENU(MyListCtrl::OnContextMenu)
    EVT_KILL_FOCUS(MyListCtrl::OnKillFocus)
wxEND_EVENT_TABLE()

MyListCtrl::MyListCtrl(ListPanel* panel, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxListView(panel, id, pos, size, style | wxLC_VIRTUAL, wxDefaultValidator, "listCtrl"), m_panel(panel)
{
    // The list's own handling of a right press may change the selection before the
    // context menu arrives, so whether the row was selected is noted first. Our handlers
    // bound on the row area run before the list's own.
    for (wxWindow* child : GetChildren()) {
        child->Bind(wxEVT_RIGHT_DOWN, &MyListCtrl::OnRightDown, this);
        // A plain click on one of several selected rows leaves only that row selected when
        // the button goes up, and the generic list says nothing about it.
        child->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            event.Skip();
            m_panel->SelectionMayHaveChanged();
        });
    }
    // A double click on a column's edge fits the column to its texts, as in file managers.
    // The toolkit's list header has no such event: it sees the clicks first, here.
    if (wxWindow* header = GetHeaderWindow()) {
        header->Bind(wxEVT_LEFT_DCLICK, &MyListCtrl::OnHeaderDoubleClick, this);
        // The header's own handling of the clicks of a double click (a resize begun and ended
        // at the pointer) puts the old width back a moment after the button is up: the fit
        // is made once more when they are over.
        header->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            event.Skip();
            if (m_fittedColumn >= 0)
                m_refit.StartOnce(300);
        });
        m_refit.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (m_fittedColumn >= 0)
                m_panel->FitColumn(m_fittedColumn);
            m_fittedColumn = -1;
        });
    }
}

wxWindow* MyListCtrl::GetHeaderWindow() const
{
    // The list's two children: the header and the rows (the scrolled target window).
    for (wxWindow* child : GetChildren())
        if (child != GetTargetWindow())
            return child;
    return nullptr;
}

int MyListCtrl::ColumnEdgeAt(int headerX) const
{
    // The header scrolls with the rows.
    const int x = CalcUnscrolledPosition(wxPoint(headerX, 0)).x;
    constexpr int kSlack = 4;
    int edge = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        edge += GetColumnWidth(c);
        if (std::abs(x - edge) <= kSlack)
            return c;
    }
    return -1;
}

void MyListCtrl::OnHeaderDoubleClick(wxMouseEvent& event)
{
    const int column = ColumnEdgeAt(event.GetX());
    if (column < 0) {
        event.Skip();
        return;
    }
    m_panel->FitColumn(column);
    m_fittedColumn = column;
}

void MyListCtrl::OnRightDown(wxMouseEvent& event)
{
    event.Skip();
    const auto* from = static_cast<wxWindow*>(event.GetEventObject());
    m_pressedItem = from ? ItemAtPoint(ScreenToClient(from->ClientToScreen(event.GetPosition()))) : -1;
    m_pressedWasSelected = m_pressedItem >= 0 && IsSelected(m_pressedItem);
    m_pressed = true;
}

int MyListCtrl::GetItemDocId(long item) const { return m_panel->DocIdAt(item); }

long MyListCtrl::FindItemByDocId(int docId) const { return m_panel->ItemOf(docId); }

wxString MyListCtrl::OnGetItemText(long item, long column) const
{
    const FolderModel& model = m_panel->GetModel();
    const auto rows = model.rows();
    if (item < 0 || static_cast<size_t>(item) >= rows.size())
        return wxEmptyString;
    return model.cellText(rows[item], static_cast<int>(column));
}

int MyListCtrl::OnGetItemImage(long item) const
{
    const auto rows = m_panel->GetModel().rows();
    return item >= 0 && static_cast<size_t>(item) < rows.size() ? rows[item].imageIndex : -1;
}

wxItemAttr* MyListCtrl::OnGetItemAttr(long item) const
{
    if (!m_panel->IsCutItem(item))
        return nullptr;
    // Dimmed as file managers draw cut files: the text halfway to the background.
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
    const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
    m_cutAttr.SetTextColour(wxColour((text.Red() + back.Red()) / 2, (text.Green() + back.Green()) / 2,
                                     (text.Blue() + back.Blue()) / 2));
    return &m_cutAttr;
}

int MyListCtrl::OnGetItemColumnImage(long item, long column) const
{
    return column == 0 ? OnGetItemImage(item) : -1;
}

void MyListCtrl::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE) {
        m_panel->DeleteSelected();
        return;
    }
    // F2 renames the file with the keyboard focus, as in GTK file managers.
    if (event.GetKeyCode() == WXK_F2 && !event.HasAnyModifiers()) {
        long item = GetFocusedItem();
        if (item < 0)
            item = GetFirstSelected();
        if (item >= 0) {
            m_panel->SetCurrentDocId(GetItemDocId(item));
            m_panel->RenameCurrent();
        }
        return;
    }
    if (event.GetKeyCode() == 'A' && event.GetModifiers() == wxMOD_CONTROL) {
        m_panel->SelectAll();
        return;
    }
    // Arrows, Home, End, Space and type-ahead move or change the selection in the list's own
    // handling, which follows.
    m_panel->SelectionMayHaveChanged();
    event.Skip();
}

long MyListCtrl::ItemAtPoint(const wxPoint& pos) const
{
    // HitTest wants a point in the row area below the header, while the context menu's
    // position is in our own client coordinates; item rectangles are in ours, so compare
    // with those. Only the visible rows can be under the pointer.
    if (pos.x < 0 || pos.x >= GetClientSize().x)
        return -1;
    const long count = GetItemCount();
    const long top = std::max(0L, GetTopItem());
    const long last = std::min(count - 1, top + GetCountPerPage() + 1);
    for (long item = top; item <= last; ++item) {
        wxRect rect;
        if (GetItemRect(item, rect) && pos.y >= rect.GetTop() && pos.y <= rect.GetBottom())
            return item;
    }
    return -1;
}

void MyListCtrl::TargetItem(long item, bool keepSelection)
{
    if (item >= 0 && keepSelection && IsSelected(item)) {
        Focus(item);
        return;
    }
    SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    if (item >= 0) {
        Select(item);
        Focus(item);
    }
}

void MyListCtrl::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint pos = event.GetPosition();
    long item = -1;
    bool keepSelection = false;
    if (pos == wxDefaultPosition) {
        // From the keyboard (Menu key, Shift+F10): the focused row, the menu just below it.
        // Rows selected with Ctrl+A or by the program may have no focused row: then the
        // first selected one.
        item = GetFocusedItem();
        if (item < 0)
            item = GetFirstSelected();
        wxRect rect;
        if (item >= 0 && item < GetItemCount()) {
            keepSelection = IsSelected(item);
            EnsureVisible(item);
            GetItemRect(item, rect);
            pos = wxPoint(rect.GetLeft() + 20, rect.GetBottom());
        } else {
            item = -1;
            pos = GetItemCount() > 0 && GetItemRect(GetTopItem(), rect) ? rect.GetTopLeft() : wxPoint(0, 0);
        }
    } else {
        // GTK may deliver the menu of one press a second time once a menu closed without
        // the list being refilled: one press, one menu.
        if (!m_pressed)
            return;
        pos = ScreenToClient(pos);
        item = ItemAtPoint(pos);
        // A row of a selection keeps the selection (Properties or Delete on several files).
        keepSelection = item >= 0 && item == m_pressedItem && m_pressedWasSelected;
    }
    m_pressedItem = -1;
    m_pressed = false;
    TargetItem(item, keepSelection);
    m_panel->ReportSelection();
    m_panel->SetCurrentDocId(item >= 0 ? GetItemDocId(item) : 0);
    ShowContextMenu(pos);
}

void MyListCtrl::ShowContextMenu(const wxPoint& pos)
{
    wxMenu menu;
    // The first entries keep their places (Open, Rename, Delete, Properties); the file
    // manager's commands follow. Those that need a file are greyed over an empty part of
    // the list.
    const bool files = GetSelectedItemCount() > 0;
    menu.Append(ListPanel::ID_Open, _("Open"));
    menu.Append(ListPanel::ID_Rename, _("Rename"));
    menu.Append(ListPanel::ID_Delete, _("Delete"));
    menu.AppendSeparator();
    menu.Append(ListPanel::ID_Properties, _("Properties"));
    menu.AppendSeparator();
    menu.Append(ListPanel::ID_OpenWith, _("Open With..."));
    menu.Append(ListPanel::ID_ShowInFileManager, _("Show in File Manager"));
    menu.AppendSeparator();
    menu.Append(ListPanel::ID_Cut, _("Cut"));
    menu.Append(ListPanel::ID_Copy, _("Copy"));
    menu.Append(ListPanel::ID_Paste, _("Paste"));
    for (int id : {ListPanel::ID_OpenWith, ListPanel::ID_Cut, ListPanel::ID_Copy})
        menu.Enable(id, files);
    PopupMenu(&menu, pos);
}

void MyListCtrl::OnKillFocus(wxFocusEvent&)
{
    // Deliberately not skipped: losing the focus must not change how the selection looks.
}
