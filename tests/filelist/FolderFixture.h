#pragma once
// A managed folder for model tests: a directory with its own folder database beside it
// (outside the directory, so the database is not one of the listed files).
#include "storage/Bootstrap.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "storage/TagsText.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

class FolderFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = root.file("folder") + "/";
        ASSERT_TRUE(wxMkdir(folder));
        UseTestFolder(folder, root.file("folder.db"));
        checkFolderDatabase(TestFolderDb());
    }
    void TearDown() override
    {
        EXPECT_TRUE(reports.texts().empty()) << "storage reported: " << reports.texts().front().utf8_string();
    }

    wxString path(const wxString& name) const { return folder + name; }
    void put(const wxString& name, const std::string& content = "x")
    {
        ASSERT_TRUE(WriteTextFile(path(name), content)) << name.utf8_string();
    }
    void link(const wxString& target, const wxString& name)
    {
        ASSERT_EQ(0, ::symlink(target.fn_str(), path(name).fn_str()));
    }
    bool exists(const wxString& name) const
    {
        struct stat st;
        return ::lstat(path(name).fn_str(), &st) == 0;
    }
    std::string content(const wxString& name) const { return ReadTextFile(path(name)); }

    // The document of a name, or one with id 0 when there is none.
    static DocumentDO doc(const wxString& name) { return FindDocumentRow(name); }
    static std::vector<wxString> documentNames()
    {
        std::vector<wxString> names;
        for (const DocumentDO& d : DocumentDAOBase::findAll(TestFolderDb()))
            names.push_back(d.getName());
        return names;
    }
    static int addDocument(const wxString& name, const wxString& description = wxString())
    {
        return AddDocumentRow(name, description);
    }
    // Links a document to a tag (made when missing) and refreshes its tags text.
    static int tagDocument(int docId, const wxString& tagName)
    {
        TagDO tag;
        try {
            tag = TagDAO::findByName(tagName, TestFolderDb());
        } catch (const DBNotFound&) {
            tag = TagDO(0, tagName);
            TagDAO::insert(tag, TestFolderDb());
        }
        TagDocDAO::insert(TagDocDO(tag.getId(), docId), TestFolderDb());
        DocumentDO d = DocumentDAOBase::findByPrimaryKey(docId, TestFolderDb());
        d.setTags(tagsText(docId, TestFolderDb()));
        DocumentDAOBase::update(d, TestFolderDb());
        return tag.getId();
    }
    static size_t linkCount(int docId) { return TagDocDAO::findByType(docId, TestFolderDb()).size(); }

    TempDir root;
    wxString folder; // ends with "/"
    ReportRecorder reports;
};
