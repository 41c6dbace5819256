/*
 * Fixture for a folder database: the constructor builds the schema before opening the one
 * connection the helpers write through. addTag and addDoc return their record with the id the
 * insert assigned, link joins a tag to a document, and names lists the records' names in their
 * order.
 */
#pragma once
#include "storage/Bootstrap.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "tests/storage/StorageFixture.h"

#include <memory>

// A freshly built folder database with an open connection.
class FolderTest : public StorageTest
{
protected:
    FolderTest()
    {
        checkFolderDatabase(TestFolderDb());
        conn = std::make_unique<Connection>(folderPath());
    }
    wxSQLite3Database& db() { return conn->db(); }

    TagDO addTag(const wxString& name)
    {
        TagDO t(0, name);
        TagDAO::insert(t, db());
        return t;
    }
    DocumentDO addDoc(const wxString& name, const wxString& description = wxString())
    {
        // A new document has empty tags and, unless one is given, an empty description.
        DocumentDO d(0, name, description, wxString());
        DocumentDAOBase::insert(d, db());
        return d;
    }
    void link(const TagDO& t, const DocumentDO& d) { TagDocDAO::insert(TagDocDO(t.getId(), d.getId()), db()); }

    template <class Rows>
    static std::vector<wxString> names(const Rows& rows)
    {
        std::vector<wxString> out;
        for (const auto& r : rows)
            out.push_back(r.getName());
        return out;
    }

    std::unique_ptr<Connection> conn;
};
