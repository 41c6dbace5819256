#include "folders/FolderDialog.h"

#include "controls/DialogSupport.h"
#include "folders/FolderNameRules.h"
#include "folders/FolderShortcut.h"
#include "platform/Resources.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(FolderDialog, wxDialog)
    EVT_BUTTON(FolderDialog::ID_OK, FolderDialog::OnOK)
    EVT_CLOSE(FolderDialog::OnClose)
wxEND_EVENT_TABLE()

FolderDialog::FolderDialog(const wxString& initialName, const wxString& title, NameCheck check)
    : wxDialog(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
               "dialog"),
      m_check(check ? std::move(check) : NameCheck(&FolderNameRules::Problems))
{

    auto* nameLabel = new wxStaticText(this, wxID_ANY, _("Folder name"), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    m_nameCtrl = new wxTextCtrl(this, wxID_ANY, initialName, wxDefaultPosition, wxSize(200, -1), 0,
                                wxDefaultValidator, "text");
    auto* iconLabel = new wxStaticText(this, wxID_ANY, _("Desktop icon"), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    m_iconCombo = new wxBitmapComboBox(this, ID_IconCombo, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                       nullptr, wxCB_READONLY, wxDefaultValidator, "bitmapComboBox");
    for (int n = 0; n < FolderShortcut::kIconCount; ++n)
        m_iconCombo->Append(wxEmptyString, wxBitmap(LoadIconResource(FolderShortcut::IconResourceName(n), 32)));
    m_iconCombo->SetSelection(0);
    // The pictures and the drop-down arrow, with the theme's padding around them.
    m_iconCombo->SetMinSize(wxSize(std::max(m_iconCombo->GetBestSize().x, 32 + 56), -1));
    m_okButton = new wxButton(this, ID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    m_okButton->SetDefault();
    // A blank name is refused here and now: OK waits for one.
    const auto needName = [this] { m_okButton->Enable(!wxString(m_nameCtrl->GetValue()).Trim(true).Trim(false).empty()); };
    needName();
    m_nameCtrl->Bind(wxEVT_TEXT, [needName](wxCommandEvent& event) {
        needName();
        event.Skip();
    });

    // Labels in a column 120 pixels wide, as the fixed layout had it; the controls take the
    // height the theme needs (a GTK entry or a combo box with 32-pixel pictures is taller
    // than a fixed layout would allow).
    auto* grid = new wxFlexGridSizer(2, 12, 10);
    grid->AddGrowableCol(1);
    nameLabel->SetMinSize(wxSize(108, -1));
    grid->Add(nameLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_nameCtrl, 1, wxEXPAND);
    grid->Add(iconLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_iconCombo, 0, wxALIGN_LEFT);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 0, wxEXPAND | wxALL, 15);
    outer->AddStretchSpacer(1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(MakeCancelButton(this), 0, wxRIGHT, 12);
    buttons->Add(m_okButton);
    outer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 15);
    SetSizer(outer);

    FitToContent();

    Bind(wxEVT_CHAR_HOOK, &FolderDialog::OnCharHook, this);
    // GTK knows the real sizes of its controls (theme padding, fonts) only once they are on
    // screen, so the size is checked again then.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter([this] {
                FitToContent();
                Raise();
            });
    });
    m_nameCtrl->SetFocus();
    SetReturnCode(0);
    CentreOnScreen(wxBOTH);
}

void FolderDialog::SetExplanation(const wxString& text)
{
    if (!m_explanation) {
        m_explanation = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "explanation");
        GetSizer()->Insert(0, m_explanation, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 15);
    }
    m_explanation->SetLabel(text);
    m_explanation->Wrap(FromDIP(420));
    FitToContent();
}

bool FolderDialog::Validate()
{
    const wxString message = m_check(m_nameCtrl->GetValue());
    if (message.empty())
        return true;
    m_nameCtrl->SetFocus();
    wxMessageBox(message, _("Input error"), wxOK | wxICON_INFORMATION, nullptr);
    return false;
}

void FolderDialog::OnOK(wxCommandEvent&)
{
    if (!Validate())
        return;
    m_folderName = m_nameCtrl->GetValue();
    m_iconIndex = m_iconCombo->GetSelection();
    FinishDialog(*this, 1);
}

void FolderDialog::OnClose(wxCloseEvent&)
{
    FinishDialog(*this, 0);
}

void FolderDialog::OnCharHook(wxKeyEvent& event)
{
    // Escape is Cancel, which closes as the close box does (the dialog answers 0).
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
        Close();
        return;
    }
    event.Skip();
}

void FolderDialog::FitToContent()
{
    for (wxWindow* child : GetChildren())
        child->InvalidateBestSize();
    const wxSize needed = GetSizer()->GetMinSize();
    SetMinClientSize(needed);
    // Never shrink a dialog already on screen: it only grows when the theme needs more room.
    const wxSize current = IsShown() ? GetClientSize() : wxSize(0, 0);
    SetClientSize(wxSize(std::max({400, needed.x, current.x}), std::max({160, needed.y, current.y})));
    Layout();
}
