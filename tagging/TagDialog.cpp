#include "tagging/TagDialog.h"

#include "controls/DialogSupport.h"
#include "controls/wxBitmapCheckBox.h"
#include "platform/DisplayName.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "tagging/TagBoxRows.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <map>
#include <set>

wxBEGIN_EVENT_TABLE(TagDialog, wxDialog)
    EVT_BUTTON(TagDialog::kOkId, TagDialog::OnOK)
    EVT_CLOSE(TagDialog::OnClose)
    EVT_CHAR_HOOK(TagDialog::OnCharHook)
wxEND_EVENT_TABLE()

namespace {

const int kMargin = 15;
const int kFieldWidth = 360;
const int kDescriptionMaxLength = 200;

} // namespace

TagDialog::TagDialog(const FolderContext& folder, int docId, int preselectedTag, bool multiple, bool oneOfMany,
                     const wxString& fileName, const FileCarried* carried)
    : TagDialog(folder, docId, preselectedTag, multiple, oneOfMany, fileName, {}, carried)
{
}

TagDialog::TagDialog(const FolderContext& folder, const std::vector<int>& docIds)
    : TagDialog(folder, 0, 0, true, false, wxString(), docIds, nullptr)
{
}

TagDialog::TagDialog(const FolderContext& folder, int docId, int preselectedTag, bool multiple, bool oneOfMany,
                     const wxString& fileName, const std::vector<int>& selection, const FileCarried* carried)
    : wxDialog(nullptr, wxID_ANY, _("Tag this file"), wxDefaultPosition, wxSize(kWidth, 300),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialog"),
      m_docId(docId)
{

    wxString description;
    if (multiple && !oneOfMany) {
        m_fileLabel = _("multiple files");
    } else if (docId > 0) {
        try {
            const DocumentDO doc = DocumentDAOBase::findByPrimaryKey(docId, folder.databasePath);
            m_fileLabel = doc.getName();
            description = doc.getDescription();
        } catch (const DBNotFound&) {
            // The file's row went away meanwhile: show it as an unnamed file.
        }
    } else {
        m_fileLabel = fileName;
    }

    std::set<int> docTags;
    if (!oneOfMany && docId > 0)
        for (const TagDocDO& link : TagDocDAO::findByType(docId, folder.databasePath))
            docTags.insert(link.getTagId());

    const std::vector<TagDO> tags = TagDAO::findByAll(folder.databasePath);
    // A file being brought in shows what it carries: tags of its names ticked, names that
    // are no tag here yet typed as new ones, its description in the field.
    wxString carriedNewTags;
    if (carried && docId <= 0) {
        for (const wxString& name : carried->tagNames) {
            const auto known = std::find_if(tags.begin(), tags.end(), [&](const TagDO& t) { return t.getName() == name; });
            if (known != tags.end())
                docTags.insert(known->getId());
            else
                carriedNewTags += (carriedNewTags.empty() ? "" : ", ") + name;
        }
        description = carried->description;
        m_storeDescription = true;
    }

    // For several files: how many of them carry each tag, and their description when they
    // all share one.
    std::map<int, size_t> carriers;
    size_t found = 0;
    for (size_t i = 0; i < selection.size(); ++i) {
        try {
            const DocumentDO doc = DocumentDAOBase::findByPrimaryKey(selection[i], folder.databasePath);
            if (found == 0)
                description = doc.getDescription();
            else if (description != doc.getDescription())
                description.clear();
            ++found;
        } catch (const DBNotFound&) {
            continue; // gone meanwhile: it counts for nothing
        }
        for (const TagDocDO& link : TagDocDAO::findByType(selection[i], folder.databasePath))
            ++carriers[link.getTagId()];
    }

    auto* fileText = new wxStaticText(this, wxID_ANY, _("File: ") + displayName(m_fileLabel), wxPoint(kMargin, 10),
                                      wxSize(kWidth - 2 * kMargin, -1), wxST_ELLIPSIZE_MIDDLE, "staticText");

    m_tagBoxes = std::make_unique<TagBoxRows>(
        this, tags,
        [&](int tagId) { return tagId == preselectedTag || docTags.count(tagId) != 0; },
        std::max(35, fileText->GetPosition().y + fileText->GetSize().y + 8), kWidth);
    const int lastRow = m_tagBoxes->GetLastRowTop();
    if (found > 0) {
        for (const auto& [tagId, count] : carriers) {
            if (count >= found)
                m_tagBoxes->SetState(tagId, wxCHK_CHECKED);
            else
                m_tagBoxes->SetState(tagId, wxCHK_UNDETERMINED,
                                     wxString::Format(_("%zu of the %zu files have this tag"), count, found));
        }
    }
    m_initialDescription = description;

    // GTK entries are taller than the classic 20 pixels: stack the rows by the controls'
    // real heights, keeping the gaps between them.
    int y = lastRow + 40;
    y = AddFieldLabel(this, _("New Tags (comma separated)"), kMargin, y);
    m_newTagsCtrl = new wxTextCtrl(this, wxID_ANY, carriedNewTags, wxPoint(kMargin, y), wxDefaultSize, 0,
                                   wxDefaultValidator, "text");
    m_newTagsCtrl->SetToolTip(_("Separate new tags with commas. A tag name cannot contain a comma."));
    const int fieldHeight = std::max(20, m_newTagsCtrl->GetBestSize().y);
    m_newTagsCtrl->SetSize(kMargin, y, kFieldWidth, fieldHeight);
    y += fieldHeight + 10;

    y = AddFieldLabel(this, _("Description"), kMargin, y);
    m_descriptionCtrl = new wxTextCtrl(this, wxID_ANY, description, wxPoint(kMargin, y),
                                       wxSize(kFieldWidth, fieldHeight), 0, wxDefaultValidator, "text");
    // A longer description (from an older version or another program) is shown whole: a
    // field that cut it would store the cut text.
    m_descriptionCtrl->SetMaxLength(std::max<int>(kDescriptionMaxLength, description.length()));
    y += fieldHeight + 4;

    m_saveRestCheck = new wxCheckBox(this, wxID_ANY, _("Save rest of files with same info"), wxPoint(kMargin, y),
                                     wxDefaultSize, 0, wxDefaultValidator, "check");
    m_saveRestCheck->SetValue(false);
    m_saveRestCheck->Show(multiple && oneOfMany);
    // The row is kept even while the box is hidden, so OK sits in the same place for every file.
    y += std::max(20, m_saveRestCheck->GetBestSize().y) + 20;

    m_okButton = AddOkCancelButtons(this, kOkId, kWidth, y);
    y += m_okButton->GetSize().y + 18;

    // With many tags the rows scroll, so the fields and OK stay on the screen.
    y -= m_tagBoxes->Shrink(y - AvailableDialogHeight(this));

    m_newTagsCtrl->SetFocus();
    SetReturnCode(0);
    SetClientSize(kWidth, y);
}

TagDialog::~TagDialog() = default;

const std::vector<wxBitmapCheckBox*>& TagDialog::GetTagBoxes() const
{
    return m_tagBoxes->GetBoxes();
}

bool TagDialog::ValidateNewTags(const wxString& newTags)
{
    if (firstTooLongTagPiece(newTags) < 0)
        return true;
    wxMessageBox(tagLengthMessage(), _("Tag error"), wxOK | wxICON_INFORMATION);
    return false;
}

bool TagDialog::Validate()
{
    return ValidateNewTags(m_newTagsCtrl->GetValue());
}

void TagDialog::OnOK(wxCommandEvent&)
{
    if (!Validate())
        return;
    FillResults();
    FinishDialog(*this, 1);
}

void TagDialog::OnClose(wxCloseEvent&)
{
    FinishDialog(*this, 0);
}

void TagDialog::OnCharHook(wxKeyEvent& event)
{
    if (!CloseOnEscape(*this, event))
        event.Skip();
}

void TagDialog::FillResults()
{
    m_results.checkedTagIds = m_tagBoxes->CheckedTagIds();
    m_results.keptTagIds = m_tagBoxes->UndeterminedTagIds();
    m_results.docId = m_docId;
    // An untouched field changes nothing; one the user changed is stored as it stands, so
    // a description cleared on purpose is cleared.
    m_results.descriptionEdited = m_descriptionCtrl->GetValue() != m_initialDescription;
    m_results.description =
        m_results.descriptionEdited || m_storeDescription ? m_descriptionCtrl->GetValue() : wxString();
    m_results.newTags = m_newTagsCtrl->GetValue();
    m_results.saveRest = m_saveRestCheck->GetValue();
    m_results.fileName.clear();
    m_results.text.clear();
}
