// Statements kept per connection: reused with new bindings, never holding a lock between uses.
#include "storage/DBDupEntry.h"
#include "storage/DBNotFound.h"
#include "storage/StatementCache.h"
#include "storage/TagsText.h"
#include "storage/Transaction.h"
#include "tests/storage/FolderFixture.h"

#include <functional>

namespace {

// Another program writing while our connection stays open.
void writeFromElsewhere(const wxString& path, std::size_t n)
{
    Connection other(path);
    Transaction t(other.db(), Transaction::Immediate);
    other.db().ExecuteUpdate(wxString::Format("INSERT INTO tag(name) VALUES ('from elsewhere %zu')", n));
    t.commit();
}

} // namespace

TEST_F(FolderTest, KeptStatementsServeEveryBindingAndAreParsedOnce)
{
    StatementCache* cache = Connection::statementsOf(db());
    ASSERT_NE(cache, nullptr);
    const TagDO work = addTag("Work");
    const TagDO home = addTag("Home");
    std::vector<DocumentDO> docs;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        docs.push_back(addDoc(name));
    link(work, docs[0]);
    link(home, docs[1]);
    link(work, docs[1]);

    const std::size_t before = cache->reused();
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(docs[2].getId(), db()).getName(), "c.txt");
    EXPECT_EQ(DocumentDAOBase::findByPrimaryKey(docs[0].getId(), db()).getName(), "a.txt");
    EXPECT_EQ(tagsText(docs[0].getId(), db()), "Work");
    EXPECT_EQ(tagsText(docs[1].getId(), db()), "Home,Work");
    EXPECT_EQ(tagsText(docs[2].getId(), db()), "");
    EXPECT_THROW(DocumentDAOBase::findByName("gone.txt", db()), DBNotFound);
    EXPECT_EQ(DocumentDAOBase::findByName("b.txt", db()).getId(), docs[1].getId());
    // Every statement above but the first of each text came from the cache.
    EXPECT_GE(cache->reused() - before, 6u);
    EXPECT_LE(cache->size(), StatementCache::kMaxKept);
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(FolderTest, KeptStatementsHoldNoLockBetweenUses)
{
    Connection::setBusyTimeout(100);
    addDoc("a.txt");
    addDoc("b.txt");
    addTag("Work");
    // Each ends with its statement mid-way or failed: a query that found two rows where one
    // was wanted, one that found none, a list, and an insert that broke a unique key.
    const std::vector<std::function<void()>> uses = {
        [&] { EXPECT_EQ(DocumentDAOBase::findOne("", db()).getId(), 0); },
        [&] { EXPECT_THROW(DocumentDAOBase::findByName("none", db()), DBNotFound); },
        [&] { EXPECT_EQ(DocumentDAOBase::findAll(db()).size(), 2u); },
        [&] {
            TagDO dup(0, "Work");
            EXPECT_THROW(TagDAO::insert(dup, db()), DBDupEntry);
        },
    };
    for (std::size_t i = 0; i < uses.size(); ++i) {
        uses[i]();
        EXPECT_NO_THROW(writeFromElsewhere(folderPath(), i)) << "use " << i;
    }
    // The insert that failed left a statement that still works.
    TagDO fresh(0, "fresh");
    EXPECT_TRUE(TagDAO::insert(fresh, db()));
    EXPECT_GT(fresh.getId(), 0);
    Connection::setBusyTimeout(0);
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(FolderTest, StatementCacheSharesNoStatementInUseAndKeepsTheBusyOnes)
{
    StatementCache cache;
    addDoc("a.txt");
    addDoc("b.txt");
    const wxString sql = "SELECT name FROM document ORDER BY name";
    {
        StatementCache::Lease outer = cache.take(db(), sql);
        wxSQLite3ResultSet rows = outer->ExecuteQuery();
        ASSERT_TRUE(rows.NextRow());
        {
            // The same text while the outer one is half read: a statement of its own.
            StatementCache::Lease inner = cache.take(db(), sql);
            wxSQLite3ResultSet again = inner->ExecuteQuery();
            ASSERT_TRUE(again.NextRow());
            EXPECT_EQ(again.GetString(0), "a.txt");
        }
        EXPECT_EQ(rows.GetString(0), "a.txt");
        ASSERT_TRUE(rows.NextRow());
        EXPECT_EQ(rows.GetString(0), "b.txt");
    }
    EXPECT_EQ(cache.size(), 1u);

    // Many one-off texts: the statement used all along stays kept, the cache stays bounded.
    const wxString hot = "SELECT count(*) FROM document";
    const std::size_t before = cache.reused();
    for (int i = 0; i < 3 * static_cast<int>(StatementCache::kMaxKept); ++i) {
        StatementCache::Lease once = cache.take(db(), wxString::Format("SELECT %d", i));
        once->ExecuteQuery();
        StatementCache::Lease count = cache.take(db(), hot);
        EXPECT_EQ(count->ExecuteScalar(), 2);
    }
    EXPECT_EQ(cache.reused() - before, 3 * StatementCache::kMaxKept - 1);
    EXPECT_LE(cache.size(), StatementCache::kMaxKept);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}
