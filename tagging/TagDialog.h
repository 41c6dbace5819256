#pragma once
// "Tag this file": the tags and description of one file, of several selected files, or
// of each file of a drop in turn. The caller runs it with ShowModal(), which returns 1
// after OK and 0 when the dialog was closed, and then stores GetResults() with
// applyTagResults for every document concerned. The dialog itself writes nothing.
#include "tagging/TagDialogResults.h"
#include "tagging/TagResults.h"

#include <wx/dialog.h>

#include <memory>
#include <vector>

class TagBoxRows;
class wxBitmapCheckBox;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class TagDialog : public wxDialog
{
public:
    // docId: the file shown (0 when several are concerned); preselectedTag: a tag to check
    // besides the file's own (0 for none); multiple: more than one file; oneOfMany: shown
    // for each file of a multi-file drop, with "Save rest of files with same info";
    // fileName: the name shown for a file that has no row yet (one being brought in);
    // carried: what such a file carries already (its tags start ticked, or typed in the
    // new-tags field when no tag of the name exists yet, and its description filled in).
    // The tags and files shown are those of `folder`'s database.
    TagDialog(const FolderContext& folder, int docId, int preselectedTag, bool multiple, bool oneOfMany,
              const wxString& fileName = wxString(), const FileCarried* carried = nullptr);
    // Properties of several files at once: a tag that all of them carry starts checked, one
    // that some carry starts undetermined and stays as each file has it unless the user
    // decides; a description common to all is shown. OK then changes only what the user
    // changed.
    TagDialog(const FolderContext& folder, const std::vector<int>& docIds);
    ~TagDialog() override;

    // Filled on OK. Callers copy it to keep it past the dialog.
    const TagDialogResults& GetResults() const { return m_results; }

    // Refuses a new-tags text with a name longer than the limit, after telling the user.
    bool Validate() override;

    // The "Tag error" check shared with the quick-note dialog: false after the message box.
    static bool ValidateNewTags(const wxString& newTags);

    // The dialog's client width; tag boxes wrap at it.
    static constexpr int kWidth = 400;
    static constexpr int kOkId = 0;

    wxString GetFileLabel() const { return m_fileLabel; }
    const std::vector<wxBitmapCheckBox*>& GetTagBoxes() const;
    wxTextCtrl* GetNewTagsCtrl() const { return m_newTagsCtrl; }
    wxTextCtrl* GetDescriptionCtrl() const { return m_descriptionCtrl; }
    wxCheckBox* GetSaveRestCheck() const { return m_saveRestCheck; }
    wxButton* GetOkButton() const { return m_okButton; }

private:
    TagDialog(const FolderContext& folder, int docId, int preselectedTag, bool multiple, bool oneOfMany,
              const wxString& fileName, const std::vector<int>& selection, const FileCarried* carried);

    void OnOK(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void FillResults();

    int m_docId;
    wxString m_fileLabel;
    // What the description field showed at first: the field is stored only when changed.
    wxString m_initialDescription;
    // A file being brought in: its row has no description yet, so the field is stored as shown.
    bool m_storeDescription = false;
    wxTextCtrl* m_newTagsCtrl = nullptr;
    wxTextCtrl* m_descriptionCtrl = nullptr;
    wxCheckBox* m_saveRestCheck = nullptr;
    wxButton* m_okButton = nullptr;
    TagDialogResults m_results;
    std::unique_ptr<TagBoxRows> m_tagBoxes;

    wxDECLARE_EVENT_TABLE();
};
