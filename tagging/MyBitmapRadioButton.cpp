#include "tagging/MyBitmapRadioButton.h"

#include "controls/PaneEvents.h"
#include "platform/DisplayName.h"
#include "storage/DBNotFound.h"
#include "storage/TagDAO.h"
#include "tagging/EditUndo.h"
#include "tagging/TagCommands.h"
#include "tagging/TagPanel.h"
#include "tagging/TagWindow.h"
#include "tagging/UndoHistory.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

wxBEGIN_EVENT_TABLE(MyBitmapRadioButton, wxBitmapRadioButton)
    EVT_CONTEXT_MENU(MyBitmapRadioButton::OnContextMenu)
    EVT_KEY_DOWN(MyBitmapRadioButton::OnKeyDown)
    EVT_MENU(MyBitmapRadioButton::ID_Delete, MyBitmapRadioButton::OnDeleteTag)
    EVT_MENU(MyBitmapRadioButton::ID_Rename, MyBitmapRadioButton::OnRenameTag)
wxEND_EVENT_TABLE()

MyBitmapRadioButton::MyBitmapRadioButton(TagPanel* parent, int tagId, const wxString& label, bool value,
                                         wxBitmapRadioGroup* group)
    : wxBitmapRadioButton(parent, tagId, label, 10, value, group), m_panel(parent), m_tagId(tagId)
{
}

void MyBitmapRadioButton::OnLeftDown(wxMouseEvent& event)
{
    if (event.GetEventType() != wxEVT_LEFT_DOWN || !IsEnabled())
        return;
    if (event.ControlDown() && GetId() != 0) {
        m_panel->ToggleIncluded(GetId());
        return;
    }
    if (event.ShiftDown() && GetId() != 0) {
        m_panel->ToggleExcluded(GetId());
        return;
    }
    wxBitmapRadioButton::OnLeftDown(event);
}

void MyBitmapRadioButton::Activate()
{
    // A plain choice ends a combined filter, even on a tag that is part of it.
    m_panel->PrepareForPlainChoice();
    wxBitmapRadioButton::Activate();
}

void MyBitmapRadioButton::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE && GetId() != 0 && !event.AltDown()) {
        if (event.GetModifiers() == wxMOD_CONTROL) {
            m_panel->ToggleIncluded(GetId());
            return;
        }
        if (event.GetModifiers() == wxMOD_SHIFT) {
            m_panel->ToggleExcluded(GetId());
            return;
        }
    }
    event.Skip();
}

std::unique_ptr<wxMenu> MyBitmapRadioButton::CreateContextMenu() const
{
    if (GetId() == 0)
        return nullptr;
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_Rename, _("Rename"), wxString(), wxITEM_NORMAL);
    menu->Append(ID_Delete, _("Delete"), wxString(), wxITEM_NORMAL);
    // The strip's own command, here too: with many tags the strip has no empty part to
    // right-click, and the Menu key reaches it from a button.
    menu->AppendSeparator();
    menu->Append(TagPanel::ID_RemoveUnused, _("Remove unused tags"), wxString(), wxITEM_NORMAL);
    return menu;
}

void MyBitmapRadioButton::OnContextMenu(wxContextMenuEvent& event)
{
    std::unique_ptr<wxMenu> menu = CreateContextMenu();
    if (!menu)
        return;
    TagPanel::HandlerScope running(m_panel);
    wxPoint pos = event.GetPosition();
    if (pos == wxDefaultPosition) {
        const wxSize size = GetClientSize();
        pos = wxPoint(size.x / 2, size.y / 2);
    } else {
        pos = ScreenToClient(pos);
    }
    m_tagId = event.GetId();
    PopupMenu(menu.get(), pos);
}

void MyBitmapRadioButton::OnRenameTag(wxCommandEvent&)
{
    TagPanel::HandlerScope running(m_panel);
    TagDO tag;
    try {
        tag = TagDAO::findByPrimaryKey(m_tagId, m_panel->GetFolderContext().databasePath);
    } catch (const DBNotFound&) {
        return; // nothing left to rename
    }
    wxString name = tag.getName();
    for (;;) {
        wxTextEntryDialog dialog(this, _("Enter a name for the tag:"), _("Rename Tag"), name, wxOK | wxCANCEL | wxCENTRE);
        if (dialog.ShowModal() != wxID_OK)
            return;
        name = dialog.GetValue();
        const TagRenameResult renamed = renameTag(m_panel->GetFolderContext(), m_tagId, name);
        if (renamed) {
            if (UndoHistory* history = m_panel->GetUndoHistory()) {
                wxString stored = name;
                stored.Trim(true).Trim(false);
                const FolderContext& context = m_panel->GetFolderContext();
                history->record(tagRenameStep(context, m_tagId, tag.getName(), stored), context.folderPath);
            }
            break;
        }
        if (renamed.tryLater) {
            // The box comes back with the typed name, so OK tries again once the file is free.
            wxMessageBox(_("The tag has not been renamed: nothing was saved yet, because the database could not "
                         "be written just now.\n\nThe name you typed is kept. Press OK to try again, or Cancel "
                         "to keep the old name."),
                         _("Rename Tag"), wxOK | wxICON_WARNING);
            continue;
        }
        if (renamed.message.empty())
            return; // the old name stays; the database has told the user why
        // The same box as for a new tag name; then the user may correct what was typed.
        wxMessageBox(renamed.message, _("Tag error"), wxOK | wxICON_INFORMATION);
    }

    // The rows show the tag's new name.
    PaneEvent renamedEvent(EVT_PANE_TAGS_CHANGED);
    ReportFromPane(m_panel->GetTagWindow(), renamedEvent);
}

void MyBitmapRadioButton::OnDeleteTag(wxCommandEvent&)
{
    TagPanel::HandlerScope running(m_panel);
    wxString name;
    try {
        name = TagDAO::findByPrimaryKey(m_tagId, m_panel->GetFolderContext().databasePath).getName();
    } catch (const DBNotFound&) {
        return; // nothing left to delete
    }
    wxMessageDialog ask(this,
                        wxString::Format(_("Are you sure you want to delete the tag \"%s\"? This will not delete any "
                                           "files."),
                                         displayName(name)),
                        _("Confirm Tag Delete"), wxYES_NO | wxICON_QUESTION);
    if (ask.ShowModal() != wxID_YES)
        return;
    // What the tag was and which files carried it, for Undo.
    std::vector<DeletedTag> before;
    if (m_panel->GetUndoHistory())
        before = readDeletedTags(m_panel->GetFolderContext(), {m_tagId});
    for (bool tryLater = false; !deleteTag(m_panel->GetFolderContext(), m_tagId, &tryLater);) {
        if (!tryLater)
            return;
        wxMessageDialog again(this,
                              _("The tag has not been deleted: nothing was changed yet, because the database could "
                              "not be written just now."),
                              _("Confirm Tag Delete"), wxYES_NO | wxICON_WARNING);
        again.SetYesNoLabels(_("Try again"), _("Cancel"));
        if (again.ShowModal() != wxID_YES)
            return;
    }
    if (UndoHistory* history = m_panel->GetUndoHistory()) {
        const FolderContext& context = m_panel->GetFolderContext();
        history->record(tagDeleteStep(context, std::move(before), false), context.folderPath);
    }
    TagWindow* tagWindow = m_panel->GetTagWindow();
    // The list goes back to "All Files" when it showed the deleted tag.
    PaneEvent deleted(EVT_PANE_TAGS_CHANGED);
    deleted.resetTagSelection = tagWindow->GetSelectedTag() == m_tagId;
    ReportFromPane(tagWindow, deleted);
}
