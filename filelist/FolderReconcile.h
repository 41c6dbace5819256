#pragma once
// Which document each file of a folder keeps, and what that does to the rows that show them:
// the rules a load of the whole folder and a batch of changes seen in it share, written once.
//
// - A file keeps the document of its name; the document's description and tags and the
//   file's attributes are brought together (AttributeMirror).
// - A renamed file keeps its document. Renames seen are followed in the order they came, so
//   that a chain or a swap (a -> t, b -> a, t -> b) ends right; a load takes a new file with
//   the identity (FileIdentity) a vanished document's file had for that file renamed.
// - A rename onto a name that has a document keeps that name's document (a safe save putting
//   its temporary in place of the file); the one renamed away goes, unless it alone holds a
//   description or tags. An old name taken again by a new file keeps its document too.
// - A file without a document gets a new one, with the tags and description its attributes
//   carry.
// - A document whose file is gone goes with its tag links, except one whose file is a link
//   to a target that is away, and one that waits for its file (FolderChecks.h).
// - An import's file while it is written (isTransferTemporary) never gets a document.
// Model code, no windows: all work is done on the caller's connection, in its transaction.
#include "filelist/AttributeRecord.h"
#include "filelist/FolderScan.h"
#include "storage/DocumentDAOBase.h"
#include "storage/DocumentDO.h"

#include <wx/longlong.h>
#include <wx/string.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class wxSQLite3Database;
struct DirectoryChange;

class FolderReconcile
{
public:
    // Told what happens to the rows, as each document is settled.
    class RowSink
    {
    public:
        virtual ~RowSink() = default;
        // The document's file is listed with this size and time (a new row, or its row now).
        virtual void listed(const DocumentDO& doc, std::uint64_t size, wxLongLong modifiedMs) = 0;
        // The document's file was renamed: its row shows the new name.
        virtual void renamed(const DocumentDO& doc) = 0;
        // The document's row goes: its file is gone, or is not a file of the list.
        virtual void dropped(const DocumentDO& doc) = 0;
        // The rows shown under any of these names, as (document id, name).
        virtual std::vector<std::pair<int, wxString>> rowsNamed(const std::unordered_set<wxString>& names) = 0;
    };

    // `folderPath` ends with "/".
    FolderReconcile(const wxString& folderPath, wxSQLite3Database& db, RowSink& rows);

    // The whole folder as a scan found it (`unseen`: links whose target is away), against
    // every document of the database (`documents`, read in this transaction; taken apart).
    // Every file keeps or gets its document and is listed; every other document is settled as
    // gone.
    // `remembered` is what the last load of this run saw of each document's file (may be
    // null). A file whose change time is the one `attributesBefore` holds for its document
    // has not changed attributes since they were last brought together and is not read
    // again; nor is one that `recordBefore` (an earlier run's) holds unchanged with its
    // document. Out: the change time of each document's file now and the record for the next
    // run (when attributes are mirrored), and what is known of each document's file for the
    // next load.
    void wholeFolder(const std::vector<ScannedFile>& files, const std::vector<wxString>& unseen,
                     std::vector<DocumentDO>&& documents, const std::vector<std::pair<int, SeenFile>>* remembered,
                     const ChangeTimes& attributesBefore, ChangeTimes& attributesNow,
                     const AttributeRecord& recordBefore, AttributeRecord& recordNow,
                     std::vector<std::pair<int, SeenFile>>& identities);

    // Changes seen in the folder: renames are followed in order, then every name they touch
    // is settled as the file under it is now; rows still shown under one of those names whose
    // document is no longer the name's one are dropped.
    void changes(const std::vector<DirectoryChange>& batch);

    // Whether files' attributes are kept in line with their documents (a setting).
    bool mirrorsAttributes() const { return m_mirror; }
    // Whether attributes gave some document tags or a description it did not have.
    bool adopted() const { return m_adopted; }
    // The documents whose tag links may differ now, each with its tags (none: it is gone).
    // Kept by changes() only: a load reads every link again anyway.
    const std::vector<std::pair<int, std::vector<int>>>& links() const { return m_links; }

private:
    // A file of the list that has its document.
    void fileHere(DocumentDO& doc, std::uint64_t size, wxLongLong modifiedMs, bool readAttributes);
    // A file of the list without a document: it gets one.
    DocumentDO newFile(const wxString& name, std::uint64_t size, wxLongLong modifiedMs);
    // A document whose name shows no file of the list. `stillThere`: the name is a link whose
    // target is away. True when the document went.
    bool fileGone(const DocumentDO& doc, bool stillThere);
    // The document follows its file to a new name.
    void follow(DocumentDO& doc, const wxString& newName);
    // The r-th of the renames seen in the folder, in the order they came.
    void renamed(const std::vector<std::pair<wxString, wxString>>& renames, size_t r);
    void noteLinks(int docId, bool gone);
    std::optional<DocumentDO> documentNamed(const wxString& name);

    const wxString& m_folderPath;
    wxSQLite3Database& m_db;
    RowSink& m_rows;
    DocumentDAOBase::BatchInsert m_inserter;
    const int m_keptUpTo;
    const bool m_mirror;
    std::unordered_map<wxString, int> m_tagIds; // tags found or made for attributes
    bool m_trackLinks = false;
    bool m_adopted = false;
    int m_waiting = 0; // documents kept because they wait for their files
    std::vector<std::pair<int, std::vector<int>>> m_links;
    std::unordered_set<int> m_followed; // documents that followed or kept their files
};
