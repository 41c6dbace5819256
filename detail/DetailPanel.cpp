#include "detail/DetailPanel.h"

#include "controls/wxBitmapCheckBox.h"
#include "controls/wxBitmapPillArea.h"
#include "controls/PaneEvents.h"
#include "platform/DisplayName.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "tagging/DocumentEdits.h"
#include "tagging/EditUndo.h"
#include "tagging/UndoHistory.h"

#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>

namespace {
const int kMargin = 5;
const int kRowHeight = 30;
const int kGap = 5;

} // namespace

wxBEGIN_EVENT_TABLE(DetailPanel, wxPanel)
    EVT_BMPCHECKBOX_CLICKED(wxID_ANY, DetailPanel::OnTagBoxClicked)
    EVT_TEXT(wxID_ANY, DetailPanel::OnDescriptionChanged)
wxEND_EVENT_TABLE()

DetailPanel::DetailPanel(wxWindow* parent, const wxSize& size, const FolderContext& context)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE, "panel"),
      m_context(context)
{
    // The pane names the file its fields edit, so that an edit never lands on a file the
    // user did not mean: long names are shortened in the middle, where they differ least.
    m_nameLabel = new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(kMargin, kMargin),
                                   wxSize(size.x - 2 * kMargin, -1), wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE,
                                   "fileName");
    m_nameLabel->SetFont(m_nameLabel->GetFont().Bold());
    const int labelTop = m_nameLabel->GetPosition().y + std::max(m_nameLabel->GetBestSize().y, m_nameLabel->GetSize().y) + 4;
    m_label = new wxStaticText(this, wxID_ANY, _("Description"), wxPoint(kMargin, labelTop), wxDefaultSize, 0,
                               "staticText");
    // The field keeps the height the toolkit needs for its font; GTK entries are taller
    // than the 20 pixels a fixed size would force on them.
    const int fieldTop = std::max(25, m_label->GetPosition().y + m_label->GetSize().y + 3);
    m_descriptionCtrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(kMargin, fieldTop),
                                       wxSize(360, -1), 0, wxDefaultValidator, "text");
    m_descriptionCtrl->SetMaxLength(kDescriptionLimit);
    m_tagArea = new wxBitmapPillArea(this, wxID_ANY, wxPoint(0, TagRowsTop()), wxSize(size.x, kRowHeight),
                                     wxVSCROLL | wxTAB_TRAVERSAL, "tagArea");
    m_tagArea->SetScrollRate(0, kRowHeight / 3);
    m_tagArea->SetMaker([this](wxBitmapPillArea* area, size_t index, const wxPoint& pos) {
        const wxBitmapPillArea::Item& item = area->GetItem(index);
        auto* box = new wxBitmapCheckBox(area, item.id, item.label, 10, m_checkedTags.count(item.id) != 0, pos);
        box->Enable(m_showing);
        return box;
    });
    RebuildTagBoxes();
    EnableFields(false);
    SetShownName(_("No file selected"), false);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        m_nameLabel->SetSize(std::max(20, event.GetSize().x - 2 * kMargin), -1);
    });
}

void DetailPanel::SetShownName(const wxString& text, bool isFileName)
{
    // A file name is shown as it is ("&" included).
    m_nameLabel->SetLabelText(text);
    m_nameLabel->SetToolTip(isFileName ? text : wxString());
    m_nameLabel->Enable(isFileName);
}

wxString DetailPanel::GetShownName() const { return m_nameLabel->GetLabelText(); }

void DetailPanel::EnableFields(bool enable)
{
    m_showing = enable;
    m_descriptionCtrl->Enable(enable);
    for (wxBitmapCheckBox* box : m_tagArea->GetPills())
        box->Enable(enable);
}

int DetailPanel::TagRowsTop() const
{
    return std::max(55, m_descriptionCtrl->GetPosition().y + m_descriptionCtrl->GetSize().y + 10);
}

void DetailPanel::ShowDetails(int docId)
{
    // Set first: everything below belongs to this document.
    m_docId = docId;
    m_checkedTags.clear();

    wxString name;
    wxString description;
    std::vector<TagDocDO> links;
    bool found = false;
    if (docId > 0) {
        try {
            const DocumentDO doc = DocumentDAOBase::findByPrimaryKey(docId, m_context.databasePath);
            if (doc.getId() == docId) {
                found = true;
                name = doc.getName();
                description = doc.getDescription();
                links = TagDocDAO::findByType(docId, m_context.databasePath);
            }
        } catch (const DBNotFound&) {
            // No such document (0, or gone meanwhile): shown as nothing.
        }
    }
    if (!found)
        m_docId = 0;
    SetShownName(found ? displayName(name) : wxString(_("No file selected")), found);

    // Showing a document must not write it: ChangeValue sends no text event, so nothing is
    // stored back. A description longer than the usual limit (stored by an older version or
    // another program) is shown whole instead of being cut by the field. The same text is
    // left alone, so that showing the same file again keeps the cursor where it is.
    // The limit goes up before the text changes and down after: a lower limit cuts the text
    // the field holds, which the toolkit reports as typing, and that would be stored on this
    // document.
    const int before = static_cast<int>(m_descriptionCtrl->GetValue().length());
    m_descriptionCtrl->SetMaxLength(std::max({kDescriptionLimit, before, static_cast<int>(description.length())}));
    if (m_descriptionCtrl->GetValue() != description)
        m_descriptionCtrl->ChangeValue(description);
    m_descriptionCtrl->SetMaxLength(std::max<int>(kDescriptionLimit, description.length()));

    for (const TagDocDO& link : links)
        m_checkedTags.insert(link.getTagId());
    for (wxBitmapCheckBox* box : m_tagArea->GetPills())
        box->SetValue(m_checkedTags.count(box->GetId()) != 0);
    EnableFields(found);
}

void DetailPanel::ShowSeveral(int count)
{
    m_docId = 0;
    m_checkedTags.clear();
    for (wxBitmapCheckBox* box : m_tagArea->GetPills())
        box->SetValue(false);
    m_descriptionCtrl->ChangeValue(wxEmptyString);
    m_descriptionCtrl->SetMaxLength(kDescriptionLimit);
    EnableFields(false);
    SetShownName(wxString::Format(wxPLURAL("%d file selected", "%d files selected", count), count), false);
}

void DetailPanel::RebuildTagBoxes()
{
    // All unchecked until the next ShowDetails; the boxes are made by the next layout.
    m_checkedTags.clear();
    std::vector<wxBitmapPillArea::Item> items;
    for (const TagDO& tag : TagDAO::findByAll(m_context.databasePath))
        items.push_back(wxBitmapPillArea::Item{tag.getId(), tag.getName(), wxString()});
    m_tagArea->SetItems(std::move(items), 10);
}

std::vector<wxBitmapCheckBox*> DetailPanel::GetTagBoxes() const
{
    return m_tagArea->GetPills();
}

wxBitmapCheckBox* DetailPanel::ShowTagBox(int tagId)
{
    const int index = m_tagArea->IndexOf(tagId);
    return index < 0 ? nullptr : m_tagArea->ShowItem(static_cast<size_t>(index));
}

void DetailPanel::LayoutTagBoxes(int width, int maxRowsHeight)
{
    // A narrow pane narrows the field rather than cutting it off.
    const wxSize fieldSize = m_descriptionCtrl->GetSize();
    const int fieldWidth = std::max(50, std::min(360, width - 2 * kMargin));
    if (fieldSize.x != fieldWidth)
        m_descriptionCtrl->SetSize(fieldWidth, fieldSize.y);

    // Rows are laid out inside the scrolling area, from its top. When they will not all fit
    // the scroll bar takes its width from the rows.
    auto place = [this](int rowWidth) { return m_tagArea->ArrangeInRows(rowWidth, kMargin, 0, kGap, kRowHeight, false); };
    if (maxRowsHeight < 0)
        maxRowsHeight = GetParent() ? GetParent()->GetClientSize().y * 2 / 5 : 0;
    int rowsHeight = m_tagArea->GetCount() == 0 ? kRowHeight : place(width);
    const bool scrolls = maxRowsHeight > 0 && rowsHeight > std::max(kRowHeight, maxRowsHeight);
    if (scrolls)
        rowsHeight = place(width - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    const int areaHeight = scrolls ? std::max(kRowHeight, maxRowsHeight) : rowsHeight;
    m_tagArea->SetSize(0, TagRowsTop(), width, areaHeight);
    m_tagArea->SetVirtualSize(width, rowsHeight);
    m_tagArea->MakeVisiblePills();
    const int height = TagRowsTop() + areaHeight;
    SetMinSize(wxSize(-1, height));
    SetSize(wxSize(width, height));
    Refresh();
}

void DetailPanel::OnTagBoxClicked(wxBmpCheckBoxEvent& event)
{
    if (m_docId == 0 || !m_showing)
        return; // no document: nothing to store
    if (event.GetValue())
        m_checkedTags.insert(event.GetId());
    else
        m_checkedTags.erase(event.GetId());
    const std::optional<DocumentState> before = m_history ? readDocumentState(m_context, m_docId) : std::nullopt;
    // While another program locks the database the click waits and is saved when it lets go.
    setDocumentTag(m_context, m_docId, event.GetId(), event.GetValue(), WhenWritten(m_docId));
    if (before) {
        DocumentChange change{m_docId, *before, *before};
        if (event.GetValue())
            change.after.tagIds.insert(event.GetId());
        else
            change.after.tagIds.erase(event.GetId());
        m_history->record(documentEditStep(m_context, DocumentEditKind::Tags, {change}), m_context.folderPath);
    }
}

void DetailPanel::OnDescriptionChanged(wxCommandEvent& event)
{
    if (event.GetEventObject() != m_descriptionCtrl || m_docId == 0 || !m_showing)
        return;
    // While another program locks the database the text waits (the latest one only) and is
    // saved when it lets go; the field keeps it meanwhile.
    const std::optional<DocumentState> before = m_history ? readDocumentState(m_context, m_docId) : std::nullopt;
    setDocumentDescription(m_context, m_docId, m_descriptionCtrl->GetValue(), WhenWritten(m_docId));
    if (before) {
        // Typing on in the same field is one step: the history joins it to the last one.
        DocumentChange change{m_docId, *before, *before};
        change.after.description = m_descriptionCtrl->GetValue();
        m_history->record(documentEditStep(m_context, DocumentEditKind::Description, {change}), m_context.folderPath);
    }
}

std::function<void()> DetailPanel::WhenWritten(int docId)
{
    // A write that waited for a lock may land after this pane is gone.
    wxWeakRef<DetailPanel> self(this);
    return [self, docId] {
        if (!self)
            return;
        PaneEvent written(EVT_PANE_DOCUMENTS_CHANGED);
        written.docIds = {docId};
        written.tagsMayHaveChanged = false; // the boxes stand for tags that exist
        ReportFromPane(self.get(), written);
    };
}
