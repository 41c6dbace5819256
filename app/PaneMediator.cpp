#include "app/PaneMediator.h"

#include "detail/DetailWindow.h"
#include "filelist/FolderContext.h"
#include "filelist/ListPanel.h"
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
}

PaneMediator::~PaneMediator()
{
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
    if (DetailWindow* detail = m_panes.detail) {
        // The pane that edited a document keeps its boxes: rebuilding them under the click
        // would destroy the box being clicked.
        if (event.tagsMayHaveChanged)
            detail->ReloadTags(event.selectDocument ? event.docId : (list ? list->GetCurrentDocId() : event.docId));
        if (event.selectDocument && m_previewShown && m_previewShown())
            detail->ShowDocument(event.docId);
    }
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
        m_panes.detail->ReloadTags(m_panes.list ? m_panes.list->GetCurrentDocId() : 0);
}

void PaneMediator::TagChosen(int tagId)
{
    if (m_panes.list)
        m_panes.list->ShowTag(tagId);
    if (m_panes.detail)
        m_panes.detail->ShowDocument(0);
}

void PaneMediator::SearchChanged(const wxString& text)
{
    if (m_panes.list)
        m_panes.list->SetSearchText(text);
    if (m_panes.detail)
        m_panes.detail->ShowDocument(0);
}

void PaneMediator::DocumentSelected(int docId)
{
    if (docId != 0 && m_panes.detail && m_previewShown && m_previewShown())
        m_panes.detail->ShowDocument(docId);
}

void PaneMediator::FolderSwitched(const FolderContext& context)
{
    if (m_panes.detail)
        m_panes.detail->SetFolderContext(context);
    if (ListPanel* list = m_panes.list) {
        list->SetFolderContext(context);
        list->SetCurrentDocId(0);
        list->LoadFiles(0);
    }
    if (m_panes.tags)
        m_panes.tags->RebuildTags(true, false);
    if (m_panes.detail) {
        m_panes.detail->ReloadTags(0);
        m_panes.detail->ShowDocument(0);
    }
}

void PaneMediator::FolderReloaded()
{
    if (m_panes.list)
        m_panes.list->ReloadWithSelectedTag();
    if (m_panes.detail)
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

void PaneMediator::OnDocumentSelected(PaneEvent& event) { DocumentSelected(event.GetInt()); }
