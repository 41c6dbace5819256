#include "tagging/TagResults.h"

#include "storage/DAOSupport.h"
#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "storage/TagsText.h"
#include "storage/Transaction.h"
#include "tagging/AttributeMirror.h"

#include <wx/arrstr.h>
#include <wx/translation.h>

#include <cstdlib>
#include <set>

std::vector<wxString> splitTagPieces(const wxString& text)
{
    std::vector<wxString> pieces;
    wxString piece;
    for (wxUniChar c : text) {
        if (c == ',') {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // Only what follows the last comma can be a final piece: a trailing comma adds none.
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

int firstTooLongTagPiece(const wxString& newTags)
{
    const std::vector<wxString> pieces = splitTagPieces(newTags);
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].length() > kMaxTagNameLength)
            return static_cast<int>(i);
    return -1;
}

wxString tagLengthMessage()
{
    return wxString::Format(_("Tags can only be %d characters or less"), static_cast<int>(kMaxTagNameLength));
}

namespace {

wxString trimmed(wxString s)
{
    s.Trim(true);
    s.Trim(false);
    return s;
}

// The same tag may be both typed and checked; the second link is not an error.
void link(int tagId, int docId, wxSQLite3Database& db)
{
    try {
        TagDocDAO::insert(TagDocDO(tagId, docId), db);
    } catch (const DBDupEntry&) {
    }
}

} // namespace

int tagIdForName(const wxString& name, wxSQLite3Database& db)
{
    TagDO tag;
    try {
        tag = TagDAO::findByName(name, db);
    } catch (const DBNotFound&) {
        tag = TagDO(0, name);
        TagDAO::insert(tag, db);
    }
    // Tag ids start at 1: id 0 means the lookup failed and has been reported. Linking it
    // would leave a link to no tag, so give up: the caller's transaction keeps the old links.
    if (tag.getId() <= 0)
        throw DBError("tag lookup failed");
    return tag.getId();
}

void applyTagResults(const FolderContext& folder, const TagDialogResults& results)
{
    auto connection = DAOSupport::openForWrite(folder.databasePath, "applyTagResults");
    wxSQLite3Database& db = connection->db();
    try {
        // One transaction for links and document row alike, so the `tags` text never
        // disagrees with the links when something fails half way.
        Transaction tx(db);
        applyTagResults(results, db);
        tx.commit();
        mirrorDocumentAttributes(folder, results.docId);
    } catch (const wxSQLite3Exception& e) {
        // Begin or commit failed (a locked or damaged file).
        DAOSupport::failWrite(e, "applyTagResults", false, folder.databasePath);
    }
}

DocumentDO applyTagResults(const TagDialogResults& results, wxSQLite3Database& db)
{
    const int docId = results.docId;
    const std::vector<wxString> kept = splitTagPieces(results.keptTagIds);
    if (kept.empty()) {
        TagDocDAO::removeByDocId(docId, db);
    } else {
        // Several files answered at once: a tag the user left undecided stays as each
        // file has it.
        std::set<long> keptIds;
        for (const wxString& piece : kept)
            keptIds.insert(std::strtol(trimmed(piece).utf8_string().c_str(), nullptr, 10));
        for (const TagDocDO& old : TagDocDAO::findByType(docId, db))
            if (keptIds.count(old.getTagId()) == 0)
                TagDocDAO::remove(old, db);
    }

    for (const wxString& piece : splitTagPieces(results.newTags)) {
        // "a,, ,b" names two tags: a blank piece is a slip of the keyboard, not a tag.
        const wxString name = trimmed(piece);
        if (!name.empty())
            link(tagIdForName(name, db), docId, db);
    }

    for (const wxString& piece : splitTagPieces(results.checkedTagIds)) {
        const long tagId = std::strtol(trimmed(piece).utf8_string().c_str(), nullptr, 10);
        if (tagId > 0)
            link(static_cast<int>(tagId), docId, db);
    }

    DocumentDO doc = DocumentDAOBase::findByPrimaryKey(docId, db);
    if (doc.getId() != docId)
        throw DBError("document lookup failed"); // reported by the lookup
    doc.setTags(tagsText(docId, db));
    if (results.descriptionEdited || !results.description.empty())
        doc.setDescription(results.description);
    DocumentDAOBase::update(doc, db);
    return doc;
}

DocumentDO insertWithTagResults(const wxString& name, const TagDialogResults& results, wxSQLite3Database& db,
                                TagLookups* known)
{
    TagLookups once;
    TagLookups& lookups = known ? *known : once;
    // A new document has no links to keep or undo: its tags are exactly those typed and those
    // checked, and its description is the one given (empty when none was).
    std::set<int> tagIds;
    for (const wxString& piece : splitTagPieces(results.newTags)) {
        const wxString tagName = trimmed(piece);
        if (tagName.empty())
            continue;
        const auto found = lookups.idByName.find(tagName);
        tagIds.insert(found != lookups.idByName.end() ? found->second
                                                      : lookups.idByName[tagName] = tagIdForName(tagName, db));
    }
    for (const wxString& piece : splitTagPieces(results.checkedTagIds)) {
        const long tagId = std::strtol(trimmed(piece).utf8_string().c_str(), nullptr, 10);
        if (tagId > 0)
            tagIds.insert(static_cast<int>(tagId));
    }
    // As tagsText makes it from the links.
    wxArrayString names;
    for (int tagId : tagIds) {
        auto found = lookups.textById.find(tagId);
        if (found == lookups.textById.end()) {
            std::optional<wxString> text;
            try {
                text = TagDAO::findByPrimaryKey(tagId, db).getName();
                text->Replace(",", ";");
            } catch (const DBNotFound&) {
            }
            found = lookups.textById.emplace(tagId, text).first;
        }
        if (found->second)
            names.Add(*found->second);
    }
    names.Sort();
    DocumentDO doc(0, name, results.description, wxJoin(names, ',', '\0'));
    DocumentDAOBase::insert(doc, db);
    for (int tagId : tagIds)
        link(tagId, doc.getId(), db);
    return doc;
}

void applyTagResults(const FolderContext& folder, const TagDialogResults& results, const std::vector<int>& docIds)
{
    TagDialogResults each = results;
    for (int docId : docIds) {
        each.docId = docId;
        applyTagResults(folder, each);
    }
}

TagDialogResults answerForCarried(const TagDialogResults& saved, const FileCarried& carried)
{
    TagDialogResults answer = saved;
    for (const wxString& name : carried.tagNames)
        answer.newTags += (answer.newTags.empty() ? "" : ",") + name;
    if (!saved.descriptionEdited && !carried.description.empty())
        answer.description = carried.description;
    return answer;
}
