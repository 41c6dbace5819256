#include "filelist/QuickNoteDialog.h"

#include "controls/DialogSupport.h"
#include "filelist/FileCommands.h"
#include "filelist/RenameDialog.h"
#include "filelist/TransferQuestions.h"
#include "storage/DBError.h"
#include "storage/TagDAO.h"
#include "filelist/QuickNote.h"
#include "tagging/TagBoxRows.h"
#include "tagging/TagDialog.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(QuickNoteDialog, wxDialog)
    EVT_BUTTON(QuickNoteDialog::kOkId, QuickNoteDialog::OnOK)
    EVT_CLOSE(QuickNoteDialog::OnClose)
    EVT_CHAR_HOOK(QuickNoteDialog::OnCharHook)
wxEND_EVENT_TABLE()

namespace {

const int kMargin = 15;
const int kFieldWidth = 360;
const int kNoteHeight = 120;
const int kMinNoteHeight = 48;
const int kDescriptionMaxLength = 200;
const char* const kNameCaption = wxTRANSLATE("Add a Quick Note");
const char* const kDiscardQuestion = wxTRANSLATE("Discard this note?");

// Questions before a file is replaced or typed text is thrown away: Enter and Escape say No.
bool askYesNo(const wxString& message, const wxString& caption)
{
    return AskYesNoDefaultNo(nullptr, message, caption);
}

// What saving a note may have to ask or tell, answered with message boxes.
class NoteQuestions : public TransferQuestions
{
public:
    bool askYesNo(const wxString& message, const wxString& caption) override
    {
        return ::askYesNo(message, caption);
    }
    std::optional<TagDialogResults> askTags(int, const wxString&, int, bool) override
    {
        return std::nullopt; // a note brings its tags along
    }
    void error(const wxString& text) override { wxMessageBox(text, wxGetTranslation(kNameCaption), wxOK | wxICON_ERROR); }
};

} // namespace

QuickNoteDialog::QuickNoteDialog(const FolderContext& context, int preselectedTag)
    : wxDialog(nullptr, wxID_ANY, _("Add a Quick Note"), wxDefaultPosition, wxSize(kWidth, 300),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog"),
      m_folderPath(context.folderPath),
      m_heldKeyTimer(this)
{

    // GTK entries and labels are taller than the classic 20 pixels: every row is placed by
    // the real height of the one above, keeping the gaps between them.
    int y = AddFieldLabel(this, _("File Name"), kMargin, 10);
    m_fileNameCtrl = new wxTextCtrl(this, wxID_ANY, wxString(), wxPoint(kMargin, y), wxDefaultSize, 0,
                                    wxDefaultValidator, "text");
    const int fieldHeight = std::max(20, m_fileNameCtrl->GetBestSize().y);
    m_fileNameCtrl->SetSize(kMargin, y, kFieldWidth, fieldHeight);
    y += fieldHeight + 10;

    y = AddFieldLabel(this, _("Text"), kMargin, y);
    m_noteTextCtrl = new wxTextCtrl(this, wxID_ANY, wxString(), wxPoint(kMargin, y),
                                    wxSize(kFieldWidth, kNoteHeight), wxTE_MULTILINE, wxDefaultValidator, "text");
    y += kNoteHeight + 10;

    m_tagBoxes = std::make_unique<TagBoxRows>(
        this, TagDAO::findByAll(context.databasePath), [preselectedTag](int tagId) { return tagId == preselectedTag; }, y, kWidth);

    y = m_tagBoxes->GetLastRowTop() + 40;
    y = AddFieldLabel(this, _("New Tags (comma separated)"), kMargin, y);
    m_newTagsCtrl = new wxTextCtrl(this, wxID_ANY, wxString(), wxPoint(kMargin, y), wxSize(kFieldWidth, fieldHeight),
                                   0, wxDefaultValidator, "text");
    y += fieldHeight + 10;

    y = AddFieldLabel(this, _("Description"), kMargin, y);
    m_descriptionCtrl = new wxTextCtrl(this, wxID_ANY, wxString(), wxPoint(kMargin, y),
                                       wxSize(kFieldWidth, fieldHeight), 0, wxDefaultValidator, "text");
    m_descriptionCtrl->SetMaxLength(kDescriptionMaxLength);
    y += fieldHeight + 20;

    m_okButton = AddOkCancelButtons(this, kOkId, kWidth, y);
    y += m_okButton->GetSize().y + 18;

    // Started from a launcher with no window of its own yet, the dialog must come to the
    // front to be typed into.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter([this] { Raise(); });
    });

    Bind(wxEVT_TIMER, &QuickNoteDialog::OnHeldKeyTimer, this, m_heldKeyTimer.GetId());

    // With many tags (or a small screen at scale 2) the tag rows scroll, then the note field
    // gives up height, so the fields and OK stay on the screen.
    y -= m_tagBoxes->Shrink(y - AvailableDialogHeight(this));
    const int excess = y - AvailableDialogHeight(this);
    if (excess > 0) {
        const int saved = std::min(excess, kNoteHeight - kMinNoteHeight);
        const wxRect note = m_noteTextCtrl->GetRect();
        ShiftChildrenBelow(this, note.GetBottom() + 1, saved);
        m_noteTextCtrl->SetSize(note.width, note.height - saved);
        y -= saved;
    }

    m_fileNameCtrl->SetFocus();
    SetReturnCode(0);
    SetClientSize(kWidth, y);
}

QuickNoteDialog::~QuickNoteDialog() = default;

const std::vector<wxBitmapCheckBox*>& QuickNoteDialog::GetTagBoxes() const
{
    return m_tagBoxes->GetBoxes();
}

bool QuickNoteDialog::IsReplaceConfirmed() const
{
    return !m_replaceConfirmed.empty() && m_replaceConfirmed == quickNoteFileName(m_fileNameCtrl->GetValue());
}

bool QuickNoteDialog::Validate()
{
    // Both checks run, so a user with a bad tag name and a taken file name hears of both.
    const bool tagsOk = TagDialog::ValidateNewTags(m_newTagsCtrl->GetValue());

    const wxString name = m_fileNameCtrl->GetValue();
    const wxString problem = quickNoteNameProblem(name);
    if (!problem.empty()) {
        wxMessageBox(problem, wxGetTranslation(kNameCaption), wxOK | wxICON_INFORMATION);
        m_fileNameCtrl->SetFocus();
        return false;
    }

    const wxString fileName = quickNoteFileName(name);
    const wxString path = m_folderPath + fileName;
    if (wxFileName::Exists(path, wxFILE_EXISTS_DIR | wxFILE_EXISTS_NO_FOLLOW)) {
        wxMessageBox(wxString::Format(_("The folder holds a subfolder named \"%s\". Please choose another name."),
                                      fileName),
                     wxGetTranslation(kNameCaption), wxOK | wxICON_INFORMATION);
        m_fileNameCtrl->SetFocus();
        return false;
    }
    // Only asked here: the old file stays until the new note has been written over it.
    if (fileName != m_replaceConfirmed && wxFileName::Exists(path, wxFILE_EXISTS_ANY)) {
        if (!confirmReplace(fileName, askYesNo)) {
            m_fileNameCtrl->SetFocus();
            return false;
        }
        m_replaceConfirmed = fileName;
    }
    return tagsOk;
}

void QuickNoteDialog::OnOK(wxCommandEvent&)
{
    if (!Validate())
        return;
    FillResults();
    FinishDialog(*this, 1);
}

bool QuickNoteDialog::HasTypedText() const
{
    for (const wxTextCtrl* field : {m_fileNameCtrl, m_noteTextCtrl, m_newTagsCtrl, m_descriptionCtrl}) {
        wxString text = field->GetValue();
        if (!text.Trim(true).Trim(false).empty())
            return true;
    }
    return false;
}

void QuickNoteDialog::OnClose(wxCloseEvent& event)
{
    // Escape, Cancel and the close box all come here: what was typed goes only when the user
    // says so.
    if (event.CanVeto() && HasTypedText()) {
        wxMessageDialog ask(this, wxGetTranslation(kDiscardQuestion), wxGetTranslation(kNameCaption), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
        if (ask.ShowModal() != wxID_YES) {
            event.Veto();
            return;
        }
    }
    FinishDialog(*this, 0);
}

void QuickNoteDialog::IgnoreHeldKey(int keyCode)
{
    m_heldKey = wxToupper(keyCode);
    if (!wxGetKeyState(static_cast<wxKeyCode>(m_heldKey))) {
        m_heldKey = 0;
        return;
    }
    // A key-up may go to another window, so the key's state is watched instead.
    m_heldKeyTimer.Start(40);
}

void QuickNoteDialog::OnHeldKeyTimer(wxTimerEvent&)
{
    if (m_heldKey != 0 && wxGetKeyState(static_cast<wxKeyCode>(m_heldKey)))
        return;
    m_heldKey = 0;
    m_heldKeyTimer.Stop();
}

void QuickNoteDialog::OnCharHook(wxKeyEvent& event)
{
    // The auto-repeat of the key still held from start-up would fill the name with n's.
    if (m_heldKey != 0 && event.GetKeyCode() == m_heldKey && !event.HasAnyModifiers()) {
        if (wxGetKeyState(static_cast<wxKeyCode>(m_heldKey)))
            return;
        m_heldKey = 0;
    }
    if (!CloseOnEscape(*this, event))
        event.Skip();
}

void QuickNoteDialog::FillResults()
{
    m_results.checkedTagIds = m_tagBoxes->CheckedTagIds();
    m_results.fileName = m_fileNameCtrl->GetValue();
    m_results.text = m_noteTextCtrl->GetValue();
    m_results.description = m_descriptionCtrl->GetValue();
    m_results.newTags = m_newTagsCtrl->GetValue();
    m_results.docId = 0;
    m_results.saveRest = false;
}

int RunQuickNote(const FolderContext& context, int preselectedTag, int heldKey)
{
    QuickNoteDialog dlg(context, preselectedTag);
    if (heldKey != 0)
        dlg.IgnoreHeldKey(heldKey);
    NoteQuestions questions;
    while (dlg.ShowModal() == 1) {
        TagDialogResults results = dlg.GetResults();
        try {
            const int id =
                saveQuickNote(context, results, questions, dlg.IsReplaceConfirmed());
            if (id != 0)
                return id;
        } catch (const DBError&) {
            // Storage has said what is wrong with the database; the dialog comes back with
            // everything typed, so nothing is lost.
            wxMessageBox(quickNoteNotSavedMessage(), wxGetTranslation(kNameCaption), wxOK | wxICON_WARNING);
        }
    }
    return 0;
}
