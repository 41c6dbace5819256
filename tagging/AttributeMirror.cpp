/*
 * Copies each document's tags text and description onto its file's extended attributes and, for a
 * file whose row is blank, reads them back into the folder database. The mirror functions check
 * the app-wide mirrorTags pref, build the file path from the folder path and the document name,
 * and hand it to writeAttributes. The sync and adopt functions read both attributes through
 * FileAttributes and either rewrite the file from the row or fill the row from the file through
 * adoptValues. Tag names met along the way are cached in the caller's tagIds map, and names beyond
 * the per-file cap collect in a process-wide list until takeTagsLeftOut empties it.
 */
#include "tagging/AttributeMirror.h"

#include "platform/FileAttributes.h"
#include "storage/Connection.h"
#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/PrefDAO.h"
#include "storage/StorageContext.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "storage/TagsText.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace {

void writeAttributes(const wxString& path, const DocumentDO& doc)
{
    // The first answer tells for both: a file system without user attributes, or a link,
    // refuses the second one the same way.
    if (FileAttributes::write(path, FileAttributes::kTags, doc.getTags()) == FileAttributes::Outcome::Unsupported)
        return;
    // The description is written only when the tags call answered something other than
    // Unsupported, and this call's own outcome is not checked.
    FileAttributes::write(path, FileAttributes::kComment, doc.getDescription());
}

std::vector<TagsLeftOut>& tagsLeftOut()
{
    // This is a function-local static, so every adoptValues call in the process appends here, and
    // entries stay until takeTagsLeftOut swaps them out.
    static std::vector<TagsLeftOut> leftOut;
    return leftOut;
}

} // namespace

std::vector<TagsLeftOut> takeTagsLeftOut()
{
    std::vector<TagsLeftOut> taken;
    // Swapping hands over every entry and leaves the store empty, so each left-out list is
    // returned exactly once.
    taken.swap(tagsLeftOut());
    return taken;
}

bool mirrorTagsEnabled()
{
    const wxString& path = StorageContext::appDatabasePath();
    // Opening a missing file would create it, and an empty app.dat looks like a first start.
    if (path.empty() || !wxFileExists(path))
        return true;
    try {
        Connection c(path);
        // Only the exact value "0" turns the mirror off; any other text, including an empty value,
        // leaves it on.
        return PrefDAO::findByPrimaryKey("mirrorTags", c.db()).getValue() != "0";
    } catch (const DBNotFound&) {
    } catch (const wxSQLite3Exception&) {
    }
    // A missing row (DBNotFound) or an app.dat that cannot be read falls through to on.
    return true;
}

void mirrorDocumentAttributes(const wxString& folderPath, const DocumentDO& doc)
{
    if (mirrorTagsEnabled())
        writeDocumentAttributes(folderPath, doc);
}

void writeDocumentAttributes(const wxString& folderPath, const DocumentDO& doc)
{
    // The name is appended as is, so folderPath is expected to end with its separator. An empty
    // folder path or an unnamed document writes nothing.
    if (!folderPath.empty() && !doc.getName().empty())
        writeAttributes(folderPath + doc.getName(), doc);
}

void mirrorDocumentAttributes(const wxString& folderPath, const std::vector<DocumentDO>& docs)
{
    // The pref is read once for the whole list rather than once per document.
    if (folderPath.empty() || docs.empty() || !mirrorTagsEnabled())
        return;
    for (const DocumentDO& doc : docs)
        if (!doc.getName().empty())
            writeAttributes(folderPath + doc.getName(), doc);
}

void mirrorDocumentAttributes(const wxString& folderPath, int docId, wxSQLite3Database& db)
{
    if (folderPath.empty() || docId <= 0)
        return;
    try {
        const DocumentDO doc = DocumentDAOBase::findByPrimaryKey(docId, db);
        // The lookup can answer with a document whose id differs (0) instead of throwing, so only
        // the row that was asked for is mirrored.
        if (doc.getId() == docId)
            mirrorDocumentAttributes(folderPath, doc);
    } catch (const DBNotFound&) {
    }
}

void mirrorDocumentAttributes(const FolderContext& folder, int docId)
{
    if (folder.folderPath.empty() || docId <= 0)
        return;
    try {
        // Opens its own connection to the folder's database, apart from any connection the caller
        // holds.
        Connection c(folder.databasePath);
        mirrorDocumentAttributes(folder.folderPath, docId, c.db());
    } catch (const wxSQLite3Exception&) {
        // The write that came before went through this file; a copy that cannot be made now
        // is made again with the next change.
    }
}

std::vector<wxString> attributeTagNames(const wxString& text)
{
    std::vector<wxString> names;
    std::unordered_set<wxString> seen;
    wxString piece;
    // Trims both ends and keeps a piece only if it is non-empty and not yet seen. The comparison
    // is exact, so "Tag" and "tag" are both kept.
    auto take = [&] {
        piece.Trim(true);
        piece.Trim(false);
        if (!piece.empty() && seen.insert(piece).second)
            names.push_back(piece);
        piece.clear();
    };
    // For example, "a, b,,a , c" yields "a" and "b", skips the empty piece, drops the repeated
    // "a", and finally yields "c".
    for (wxUniChar c : text) {
        if (c == ',')
            take();
        else
            piece += c;
    }
    // The last piece has no comma after it, so it is taken here.
    take();
    return names;
}

namespace {

bool adoptValues(const wxString& filePath, const std::optional<wxString>& tags, const std::optional<wxString>& comment, DocumentDO& doc,
                 wxSQLite3Database& db, std::unordered_map<wxString, int>& tagIds);

bool tagNamed(const wxString& name, wxSQLite3Database& db)
{
    try {
        // Only a positive id counts as found, so a lookup that answers with id 0 reads as no tag.
        return TagDAO::findByName(name, db).getId() > 0;
    } catch (const DBNotFound&) {
        return false;
    }
}

bool sameTagNames(const wxString& a, const wxString& b)
{
    std::vector<wxString> x = attributeTagNames(a);
    std::vector<wxString> y = attributeTagNames(b);
    // Sorting makes the comparison ignore order: "b, a" equals "a,b". Repeated names were already
    // dropped.
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

} // namespace

bool syncFileAttributes(const wxString& filePath, DocumentDO& doc, wxSQLite3Database& db,
                        std::unordered_map<wxString, int>& tagIds)
{
    std::optional<wxString> tags;
    std::optional<wxString> comment;
    FileAttributes::readTagsAndComment(filePath, tags, comment);
    // A blank row takes the adopt path, which may change the row and return true.
    if (doc.getTags().empty() && doc.getDescription().empty())
        return adoptValues(filePath, tags, comment, doc, db, tagIds);
    // A file that brought more new tags than one file may (kMaxNewTagsPerFile) still carries
    // the ones its row did not take: the row holds the cap's worth, all of them on the file, and
    // the folder has no tag of the others' names. The file keeps those; otherwise the row wins.
    DocumentDO written = doc;
    wxString text = doc.getTags();
    const std::vector<wxString> held = attributeTagNames(text);
    const std::vector<wxString> carried = attributeTagNames(tags.value_or(wxString()));
    auto carries = [&](const wxString& name) { return std::find(carried.begin(), carried.end(), name) != carried.end(); };
    // Names are carried over only when the row holds at least the cap and each of those names is
    // on the file. For example, if the file carries 130 names and the row holds 100 of them, the
    // 30 others that are neither cached nor in the tag table are appended, so the file keeps all
    // 130.
    if (held.size() >= kMaxNewTagsPerFile && std::all_of(held.begin(), held.end(), carries)) {
        for (const wxString& name : carried) {
            // A name the row already holds, one that is cached, or one that names an existing tag
            // is not appended.
            if (std::find(held.begin(), held.end(), name) != held.end() || tagIds.count(name) || tagNamed(name, db))
                continue;
            text += "," + name;
        }
    }
    written.setTags(text);
    // The file is rewritten only when its tag set (ignoring order, spaces and repeats) or its
    // comment differs from what would be written. The row is never changed here, hence false.
    if (!sameTagNames(tags.value_or(wxString()), text) || comment.value_or(wxString()) != doc.getDescription())
        writeAttributes(filePath, written);
    return false;
}

bool adoptFileAttributes(const wxString& filePath, DocumentDO& doc, wxSQLite3Database& db,
                         std::unordered_map<wxString, int>& tagIds)
{
    std::optional<wxString> tags;
    std::optional<wxString> comment;
    FileAttributes::readTagsAndComment(filePath, tags, comment);
    return adoptValues(filePath, tags, comment, doc, db, tagIds);
}

namespace {

bool adoptValues(const wxString& filePath, const std::optional<wxString>& tags, const std::optional<wxString>& comment, DocumentDO& doc,
                 wxSQLite3Database& db, std::unordered_map<wxString, int>& tagIds)
{
    // When the file yields no tag names (only blanks or commas) and no comment, the row is left
    // unstored.
    if (attributeTagNames(tags.value_or(wxString())).empty() && comment.value_or(wxString()).empty())
        return false;

    bool linked = false;
    size_t created = 0;
    std::vector<wxString> leftOut;
    // The temporary vector lives for the whole loop.
    for (const wxString& name : tags ? attributeTagNames(*tags) : std::vector<wxString>()) {
        auto known = tagIds.find(name);
        // A name found in tagIds skips the lookup and never counts toward the cap.
        int tagId = known == tagIds.end() ? 0 : known->second;
        if (tagId == 0) {
            TagDO tag;
            try {
                tag = TagDAO::findByName(name, db);
            } catch (const DBNotFound&) {
                // Only newly created tags count toward the cap; a name found in the table is never
                // left out. For example, with a cap of 100 and 103 unknown names, the first 100
                // are created and the last 3 are left out.
                if (created >= kMaxNewTagsPerFile) {
                    leftOut.push_back(name);
                    continue;
                }
                tag = TagDO(0, name);
                TagDAO::insert(tag, db);
                ++created;
            }
            if (tag.getId() <= 0)
                continue; // the lookup failed and was reported; no link to no tag
            tagId = tag.getId();
            // Cached, so later files in the same transaction treat this tag as existing.
            tagIds[name] = tagId;
        }
        try {
            // A duplicate link means the document was already linked, so it does not count as a
            // new link.
            TagDocDAO::insert(TagDocDO(tagId, doc.getId()), db);
            linked = true;
        } catch (const DBDupEntry&) {
        }
    }
    if (!leftOut.empty())
        tagsLeftOut().push_back(TagsLeftOut{wxFileName(filePath).GetFullName(), std::move(leftOut)});
    if (linked)
        doc.setTags(tagsText(doc.getId(), db));
    // An empty comment keeps the existing description.
    if (comment && !comment->empty())
        doc.setDescription(*comment);
    // The row is stored whenever the file had something, even when no new link was made.
    DocumentDAOBase::update(doc, db);
    return true;
}

} // namespace
