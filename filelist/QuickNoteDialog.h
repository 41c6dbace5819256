#pragma once
// "Add a Quick Note": the name, the text, the tags and the description of a new text file
// for the current folder. The caller runs it with ShowModal(), which returns 1 after OK and
// 0 when the dialog was closed (Escape, Cancel or the close box; with text typed, only once
// the user agreed to discard it), and then saves GetResults() with saveQuickNote; RunQuickNote
// does both. The dialog itself writes nothing: when the name is taken it only asks whether
// the file may be replaced, and the old file stays until the new note is written.
#include "storage/FolderContext.h"
#include "tagging/TagDialogResults.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

class TagBoxRows;
class wxBitmapCheckBox;
class wxButton;
class wxTextCtrl;

class QuickNoteDialog : public wxDialog
{
public:
    // preselectedTag: a tag to check beforehand (0 for none). The note goes to the
    // context's folder.
    QuickNoteDialog(const FolderContext& context, int preselectedTag);
    ~QuickNoteDialog() override;

    // Filled on OK: fileName (as typed, without ".txt"), text, description, newTags and
    // checkedTagIds. docId is left for the caller, once the file exists.
    const TagDialogResults& GetResults() const { return m_results; }

    // Keeps the dialog open, after telling the user, when a new tag name is too long, when
    // the name cannot name a file of the folder or names a subfolder, or when a file of that
    // name exists and the user does not want it replaced.
    bool Validate() override;

    // The user agreed to replace the existing file that the accepted name names.
    bool IsReplaceConfirmed() const;

    // Whether any field holds typed text; closing then asks "Discard this note?" (default No).
    bool HasTypedText() const;

    // Started by holding a key (N), the user may still hold it when the dialog appears: until
    // it is released its repeats are not typed into the dialog.
    void IgnoreHeldKey(int keyCode);
    bool IsIgnoringHeldKey() const { return m_heldKey != 0; }

    static constexpr int kWidth = 400;
    static constexpr int kOkId = 0;

    const std::vector<wxBitmapCheckBox*>& GetTagBoxes() const;
    wxTextCtrl* GetFileNameCtrl() const { return m_fileNameCtrl; }
    wxTextCtrl* GetNoteTextCtrl() const { return m_noteTextCtrl; }
    wxTextCtrl* GetNewTagsCtrl() const { return m_newTagsCtrl; }
    wxTextCtrl* GetDescriptionCtrl() const { return m_descriptionCtrl; }
    wxButton* GetOkButton() const { return m_okButton; }

private:
    void OnOK(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnHeldKeyTimer(wxTimerEvent& event);
    void FillResults();

    wxString m_folderPath;
    wxTextCtrl* m_fileNameCtrl = nullptr;
    wxTextCtrl* m_noteTextCtrl = nullptr;
    wxTextCtrl* m_newTagsCtrl = nullptr;
    wxTextCtrl* m_descriptionCtrl = nullptr;
    wxButton* m_okButton = nullptr;
    TagDialogResults m_results;
    std::unique_ptr<TagBoxRows> m_tagBoxes;
    // The file (with ".txt") whose replacement the user has agreed to; asked once per name.
    wxString m_replaceConfirmed;
    int m_heldKey = 0;
    wxTimer m_heldKeyTimer;

    wxDECLARE_EVENT_TABLE();
};

// Runs the quick-note dialog with preselectedTag checked and saves the accepted note into
// the context's folder (file, document row, tags, description). When the note cannot be saved
// (the file could not be written, or the user declined a replacement asked at the last
// moment), the user is told and the dialog comes back with everything typed, so nothing is
// lost. heldKey: the key the user held to start the program in this mode (0 when none), see
// IgnoreHeldKey. Returns the new document id, or 0 when the dialog was closed. Database
// failures are reported by storage and thrown as DBError.
int RunQuickNote(const FolderContext& context, int preselectedTag, int heldKey = 0);
