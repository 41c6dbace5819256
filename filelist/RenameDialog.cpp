#include "filelist/RenameDialog.h"

#include "filelist/FileCommands.h"
#include "platform/DisplayName.h"

#include <wx/msgdlg.h>
#include <wx/textctrl.h>

bool AskYesNoDefaultNo(wxWindow* parent, const wxString& message, const wxString& caption)
{
    wxMessageDialog dlg(parent, message, caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    return dlg.ShowModal() == wxID_YES;
}

namespace {

// A name whose bidirectional controls would make the entry show another name is also given
// as it really is, above the entry.
wxString renameMessage(const wxString& value)
{
    const wxString shown = displayName(value);
    return shown == value ? wxString(_("Rename File")) : _("Rename File\n\n") + shown;
}

} // namespace

RenameDialog::RenameDialog(wxWindow* parent, const wxString& value)
    : wxTextEntryDialog(parent, renameMessage(value), _("Rename File"), value, wxOK | wxCANCEL)
{
    SelectName();
    // GTK selects an entry's whole text when it takes the focus, which happens once the box
    // is up: the name is selected again after that.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter([this] { SelectName(); });
    });
}

bool RenameDialog::TransferDataToWindow()
{
    const bool ok = wxTextEntryDialog::TransferDataToWindow();
    SelectName();
    return ok;
}

void RenameDialog::SelectName()
{
    if (m_textctrl)
        m_textctrl->SetSelection(0, static_cast<long>(renameSelectionLength(m_textctrl->GetValue())));
}

wxString RunRenameDialog(wxWindow* parent, const FolderContext& folder, int docId, const wxString& oldName,
                         std::optional<TrashedDocument>* replaced)
{
    const AskYesNo ask = [parent](const wxString& message, const wxString& caption) {
        return AskYesNoDefaultNo(parent, message, caption);
    };
    wxString typed = oldName;
    for (;;) {
        RenameDialog dlg(parent, typed);
        if (dlg.ShowModal() != wxID_OK)
            return wxString();
        typed = dlg.GetValue();
        const RenameResult result = renameDocumentFile(folder, docId, typed, ask);
        switch (result.status) {
        case RenameStatus::Renamed:
            if (replaced)
                *replaced = result.replaced;
            return typed;
        case RenameStatus::InvalidName:
            wxMessageBox(result.message, _("Rename File"), wxOK | wxICON_ERROR, parent);
            continue; // back with what was typed, to be put right
        case RenameStatus::Declined:
            continue; // both files kept; another name may be typed
        case RenameStatus::Failed:
            wxMessageBox(result.message, _("Rename File"), wxOK | wxICON_ERROR, parent);
            return wxString();
        case RenameStatus::Unchanged:
        case RenameStatus::NoDocument:
            return wxString();
        }
        return wxString();
    }
}
