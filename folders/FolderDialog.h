#pragma once
#include <wx/dialog.h>

#include <functional>

class wxBitmapComboBox;
class wxButton;
class wxStaticText;
class wxTextCtrl;

// Asks for a folder name and one of the desktop icons. Run it with ShowModal: it returns 1
// after an accepted OK and 0 when the window is closed (title-bar button or Escape). Used for
// the very first folder, "Create New Folder" and "Create Desktop Icon".
class FolderDialog : public wxDialog
{
public:
    enum
    {
        ID_OK = 0,
        ID_IconCombo = 1,
    };

    // What the name field must satisfy: the text of the "Input error" box for a name, empty
    // when it is fine.
    using NameCheck = std::function<wxString(const wxString& name)>;

    // initialName pre-fills the name field; title says what OK will make; check defaults to
    // the rules every folder name follows.
    explicit FolderDialog(const wxString& initialName, const wxString& title = _("Create new folder"),
                          NameCheck check = NameCheck());

    // A sentence above the fields that says what the dialog is for.
    void SetExplanation(const wxString& text);

    // The OK check: shows "Input error" with every problem of the name and keeps the dialog
    // open with the focus in the name field.
    bool Validate() override;

    // Valid once OK was accepted.
    wxString GetFolderName() const { return m_folderName; }
    int GetIconIndex() const { return m_iconIndex; }

    wxTextCtrl* GetNameCtrl() const { return m_nameCtrl; }
    wxBitmapComboBox* GetIconCombo() const { return m_iconCombo; }
    wxButton* GetOkButton() const { return m_okButton; }

private:
    void OnOK(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // Makes the client area at least 400 x 160 and as large as the controls need.
    void FitToContent();

    int m_iconIndex = 0;
    wxString m_folderName;
    NameCheck m_check;
    wxTextCtrl* m_nameCtrl = nullptr;
    wxBitmapComboBox* m_iconCombo = nullptr;
    wxButton* m_okButton = nullptr;
    wxStaticText* m_explanation = nullptr;

    wxDECLARE_EVENT_TABLE();
};
