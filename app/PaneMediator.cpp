#include "app/PaneMediator.h"

#include "detail/DetailPanel.h"
#include "detail/DetailWindow.h"
#include "storage/FolderContext.h"
#include "filelist/FolderModel.h"
#include "filelist/ListPanel.h"
#include "search/TopPanel.h"
#include "storage/DBNotFound.h"
#include "storage/TagDAO.h"
#include "tagging/TagPanel.h"
#include "tagging/TagWindow.h"

#include <wx/frame.h>

PaneMediator::PaneMediator(wxWindow* host, Panes panes, std::function<bool()> previewShown)
    : m_host(host), m_panes(panes), m_previewShown(std::move(previewShown))
{
    m_host->Bind(EVT_PANE_DOCUMENTS_CHANGED, &PaneMediator::OnDocumentsChanged, this);
    m_host->Bind(EVT_PANE_TAGS_CHANGED, &PaneMediator::OnTagsChanged, this);
    m_host->Bind(EVT_PANE_TAG_CHOSEN, &PaneMediator::OnTagChosen, this);
    m_host->Bind(EVT_PANE_SEARCH_CHANGED, &PaneMediator::OnSearchChanged, this);
    m_host->Bind(EVT_PANE_DOCUMENT_SELECTED, &PaneMediator::OnDocumentSelected, this);
    // The strip's numbers are the list's: how many of the folder's files carry each tag.
    if (m_panes.tags && m_panes.list) {
        ListPanel* list = m_panes.list;
        m_panes.tags->GetTagPanel()->SetFileCounts([list](int tagId) { return list->GetModel().tagFileCount(tagId); });
    }
    // The panes that change files, descriptions and tags record into the window's history.
    if (m_panes.list) {
        m_history.setScope(m_panes.list->GetFolderContext().folderPath);
        m_panes.list->SetUndoHistory(&m_history);
    }
    if (m_panes.tags)
        m_panes.tags->GetTagPanel()->SetUndoHistory(&m_history);
    if (m_panes.detail)
        m_panes.detail->GetDetailPanel()->SetUndoHistory(&m_history);
}

PaneMediator::~PaneMediator()
{
    if (m_panes.list)
        m_panes.list->SetUndoHistory(nullptr);
    if (m_panes.tags)
        m_panes.tags->GetTagPanel()->SetUndoHistory(nullptr);
    if (m_panes.detail)
        m_panes.detail->GetDetailPanel()->SetUndoHistory(nullptr);
    m_host->Unbind(EVT_PANE_DOCUMENTS_CHANGED, &PaneMediator::OnDocumentsChanged, this);
    m_host->Unbind(EVT_PANE_TAGS_CHANGED, &PaneMediator::OnTagsChanged, this);
    m_host->Unbind(EVT_PANE_TAG_CHOSEN, &PaneMediator::OnTagChosen, this);
    m_host->Unbind(EVT_PANE_SEARCH_CHANGED, &PaneMediator::OnSearchChanged, this);
    m_host->Unbind(EVT_PANE_DOCUMENT_SELECTED, &PaneMediator::OnDocumentSelected, this);
}

void PaneMediator::DocumentsChanged(const PaneEvent& event)
{
    ListPanel* list = m_panes.list;
    if (list) {
        list->ApplyDocumentChanges(event.names, event.docIds);
        if (event.selectDocument) {
            list->SetCurrentDocId(event.docId);
            list->SelectDocument(event.docId);
        }
    }
    if (m_panes.frame)
        m_panes.frame->Layout();
    if (event.tagsMayHaveChanged && m_panes.tags)
        m_panes.tags->RebuildTags(false, true);
    // The pane that edited a document keeps its boxes: rebuilding them under the click
    // would destroy the box being clicked. Its own edits change no name and no tag, so
    // they leave it alone (and the description being typed with it).
    if (event.tagsMayHaveChanged && m_panes.detail)
        m_panes.detail->ReloadTags(0);
    if (event.tagsMayHaveChanged || !event.names.empty())
        ShowSelection(true);
}

void PaneMediator::TagsChanged(const PaneEvent& event)
{
    if (m_panes.list)
        m_panes.list->RefreshAllRows();
    if (TagWindow* tags = m_panes.tags) {
        // A reset selection makes the rebuild show "All Files" in the list by itself; otherwise
        // the selected tag is shown again.
        if (event.resetTagSelection)
            tags->SetSelectedTag(0);
        tags->RebuildTags(event.resetTagSelection, false);
    }
    if (m_panes.detail)
        m_panes.detail->ReloadTags(0);
    ShowSelection(true);
}

void PaneMediator::TagChosen(int tagId)
{
    // The refill starts a new selection, which the detail pane follows.
    if (m_panes.list)
        m_panes.list->ShowTag(tagId);
    else if (m_panes.detail)
        m_panes.detail->ShowDocument(0);
}

void PaneMediator::SearchChanged(const wxString& text)
{
    if (m_panes.list)
        m_panes.list->SetSearchText(text);
    else if (m_panes.detail)
        m_panes.detail->ShowDocument(0);
    if (m_panes.top)
        m_panes.top->ShowSearchError(m_panes.list ? m_panes.list->SearchError() : wxString());
}

void PaneMediator::SelectionChanged() { ShowSelection(false); }

void PaneMediator::ShowSelection(bool again)
{
    DetailWindow* detail = m_panes.detail;
    if (!detail)
        return;
    // A hidden pane shows nothing (a file it kept could be one no longer selected) and
    // loads no preview; it is shown the selection when it comes back.
    if (!PreviewShown())
        detail->ShowSelection({});
    else
        detail->ShowSelection(m_panes.list ? m_panes.list->GetSelectedDocIds() : std::vector<int>{}, again);
}

void PaneMediator::FolderSwitched(const FolderContext& context)
{
    // An undo never reaches into a folder the user has left.
    m_history.clear();
    m_history.setScope(context.folderPath);
    if (m_panes.detail)
        m_panes.detail->SetFolderContext(context);
    if (ListPanel* list = m_panes.list) {
        list->SetFolderContext(context);
        list->SetCurrentDocId(0);
        list->LoadFiles(0);
    }
    if (m_panes.tags) {
        m_panes.tags->SetFolderContext(context);
        m_panes.tags->RebuildTags(true, false);
    }
    if (m_panes.detail) {
        m_panes.detail->ReloadTags(0);
        m_panes.detail->ShowDocument(0);
    }
}

void PaneMediator::FolderReloaded()
{
    if (m_panes.list)
        m_panes.list->ReloadWithSelectedTag();
    else if (m_panes.detail)
        m_panes.detail->ShowDocument(0);
}

void PaneMediator::OnDocumentsChanged(PaneEvent& event) { DocumentsChanged(event); }

void PaneMediator::OnTagsChanged(PaneEvent& event) { TagsChanged(event); }

void PaneMediator::OnTagChosen(PaneEvent& event)
{
    if (event.tagsIncluded.empty() && event.tagsExcluded.empty())
        TagChosen(event.GetInt());
    else
        TagFilterChosen(event);
}

void PaneMediator::TagFilterChosen(const PaneEvent& event)
{
    if (m_panes.list)
        m_panes.list->ShowTagFilter(event.tagsIncluded, event.tagsExcluded, event.GetString());
    if (m_panes.detail)
        m_panes.detail->ShowDocument(0);
}

void PaneMediator::OnSearchChanged(PaneEvent& event) { SearchChanged(event.GetString()); }

void PaneMediator::OnDocumentSelected(PaneEvent&) { SelectionChanged(); }

UndoOutcome PaneMediator::Undo()
{
    const UndoOutcome outcome = m_history.undo();
    ShowOutcome(outcome);
    return outcome;
}

UndoOutcome PaneMediator::Redo()
{
    const UndoOutcome outcome = m_history.redo();
    ShowOutcome(outcome);
    return outcome;
}

void PaneMediator::ShowOutcome(const UndoOutcome& outcome)
{
    if (!outcome.done)
        return;
    if (!outcome.tagsChanged) {
        // The rows, the tag strip's counts (a tag the change made may be gone again) and the
        // detail pane, which shows the document as it is now, its description included.
        PaneEvent changed(EVT_PANE_DOCUMENTS_CHANGED);
        changed.names = outcome.names;
        changed.docIds = outcome.docIds;
        DocumentsChanged(changed); // shows the selection again
        return;
    }
    if (m_panes.list)
        m_panes.list->ApplyDocumentChanges(outcome.names, outcome.docIds);
    // The tag shown in the list may be the one that went again.
    PaneEvent changed(EVT_PANE_TAGS_CHANGED);
    if (TagWindow* tags = m_panes.tags) {
        const int selected = tags->GetSelectedTag();
        if (selected != 0) {
            try {
                const wxString& db = tags->GetTagPanel()->GetFolderContext().databasePath;
                changed.resetTagSelection = TagDAO::findByPrimaryKey(selected, db).getId() != selected;
            } catch (const DBNotFound&) {
                changed.resetTagSelection = true;
            }
        }
    }
    TagsChanged(changed);
}
