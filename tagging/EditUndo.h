#pragma once
// The steps of the window's undo history for edits of descriptions and tags: the detail
// pane's boxes and description, a tag dialog's answer for one or several files, and the
// renaming and deleting of tags. Each checks before it acts that what it changes back is
// still as the change left it; anything changed since is left alone and the step says so.
// Model code: no windows.
#include "storage/FolderContext.h"
#include "storage/TagDO.h"
#include "tagging/UndoHistory.h"

#include <wx/string.h>
#include <wx/wxsqlite3.h>

#include <memory>
#include <optional>
#include <set>
#include <vector>

// What a document holds that an edit can change.
struct DocumentState
{
    wxString name; // for messages; not compared
    wxString description;
    std::set<int> tagIds;
    bool sameContent(const DocumentState& other) const
    {
        return description == other.description && tagIds == other.tagIds;
    }
};

// A document's state now; none when it has no row (or the database cannot be read).
std::optional<DocumentState> readDocumentState(const FolderContext& folder, int docId);

struct DocumentChange
{
    int docId = 0;
    DocumentState before;
    DocumentState after;
};

enum class DocumentEditKind
{
    Tags,        // a tag box of the detail pane
    Description, // typing in the detail pane: one step per document while the typing goes on
    Properties,  // a tag dialog's answer for one or several files
};

// The tags a change made (names typed into a tag dialog): its undo removes those that no
// file carries then, and its redo makes them again under their ids before anything links them.
class MadeTags
{
public:
    MadeTags() = default;
    explicit MadeTags(std::vector<TagDO> made) : m_made(std::move(made)) {}
    void removeUnused(wxSQLite3Database& db);
    void restore(wxSQLite3Database& db);

private:
    std::vector<TagDO> m_made;
    std::vector<TagDO> m_removed;
};
// The ids of the folder's tags now, and the tags that are new since.
std::set<int> tagIdsOf(const FolderContext& folder);
std::vector<TagDO> tagsMadeSince(const FolderContext& folder, const std::set<int>& before);

// A step that puts the documents back to `before` (undo) and to `after` (redo). Changes
// where both are the same are left out; no change at all gives no step.
std::unique_ptr<UndoStep> documentEditStep(const FolderContext& folder, DocumentEditKind kind,
                                           std::vector<DocumentChange> changes, std::vector<TagDO> madeTags = {});

// A tag renamed from oldName to newName (as stored, trimmed).
std::unique_ptr<UndoStep> tagRenameStep(const FolderContext& folder, int tagId, const wxString& oldName,
                                        const wxString& newName);

// A tag as it was before it was deleted: its id, its name, and the documents that carried it.
struct DeletedTag
{
    TagDO tag;
    std::vector<int> docIds;
};
// The tags (read before they are deleted); a tag without a row is left out.
std::vector<DeletedTag> readDeletedTags(const FolderContext& folder, const std::vector<int>& tagIds);
// Tags deleted, one (Delete Tag) or several that no file carried (Remove Unused Tags). Undo
// brings each back with its name and its links to the documents that are still there.
std::unique_ptr<UndoStep> tagDeleteStep(const FolderContext& folder, std::vector<DeletedTag> tags, bool unused);
