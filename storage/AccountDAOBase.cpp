/*
 * Reads and writes rows of the account table through DAOSupport. Each lookup builds a SELECT from
 * kSelect, and readRow turns each result row into an AccountDO by column position. Writes bind an
 * AccountDO's fields with bindFields. The path overloads open the database for the call and pass
 * it to the db overloads, which do the work.
 */
#include "storage/AccountDAOBase.h"

#include "storage/DAOSupport.h"

namespace {
// The column order here is the index order readRow reads, from id at 0 to height at 23. Moving or
// adding a column means changing readRow, kInsert, kUpdate and bindFields alike.
const char* const kSelect =
    "SELECT id,name,email_pop,username_pop,password_pop,host_pop,port_pop,ssl_pop,resend,"
    "email_smtp,username_smtp,password_smtp,host_smtp,port_smtp,ssl_smtp,"
    "requires_authentication,max_size,max_filesize,max_file,crypt_pw,pos_x,pos_y,width,height "
    "FROM account";
// The 24 placeholders are in column order: 1 is id, and 2..24 take name..height from
// bindFields(st, a, 2).
const char* const kInsert =
    "INSERT INTO account (id,name,email_pop,username_pop,password_pop,host_pop,port_pop,ssl_pop,"
    "resend,email_smtp,username_smtp,password_smtp,host_smtp,port_smtp,ssl_smtp,"
    "requires_authentication,max_size,max_filesize,max_file,crypt_pw,pos_x,pos_y,width,height) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
// name..height are placeholders 1..23 and id, in the WHERE, is 24.
const char* const kUpdate =
    "UPDATE account SET name=?,email_pop=?,username_pop=?,password_pop=?,host_pop=?,port_pop=?,"
    "ssl_pop=?,resend=?,email_smtp=?,username_smtp=?,password_smtp=?,host_smtp=?,port_smtp=?,"
    "ssl_smtp=?,requires_authentication=?,max_size=?,max_filesize=?,max_file=?,crypt_pw=?,"
    "pos_x=?,pos_y=?,width=?,height=? WHERE id = ?";

// Arguments line up with AccountDO's constructor order. The flag columns 7, 8, 14 and 15 read as
// true for any nonzero value, so a stored 2 comes back true and is written back as 1.
AccountDO readRow(wxSQLite3ResultSet& rs)
{
    return AccountDO(rs.GetInt(0), rs.GetString(1), rs.GetString(2), rs.GetString(3),
                     rs.GetString(4), rs.GetString(5), rs.GetInt(6), rs.GetInt(7) != 0,
                     rs.GetInt(8) != 0, rs.GetString(9), rs.GetString(10), rs.GetString(11),
                     rs.GetString(12), rs.GetInt(13), rs.GetInt(14) != 0, rs.GetInt(15) != 0,
                     rs.GetInt(16), rs.GetInt(17), rs.GetInt(18), rs.GetString(19),
                     rs.GetInt(20), rs.GetInt(21), rs.GetInt(22), rs.GetInt(23));
}

// Binds name..height to first..first+22.
void bindFields(wxSQLite3Statement& st, const AccountDO& a, int first)
{
    // Each Bind takes the next index, so with first 2 the height lands at 24, and with first 1 at
    // 23.
    int i = first;
    st.Bind(i++, a.getName());
    st.Bind(i++, a.getEmailPop());
    st.Bind(i++, a.getUsernamePop());
    st.Bind(i++, a.getPasswordPop());
    st.Bind(i++, a.getHostPop());
    st.Bind(i++, a.getPortPop());
    st.Bind(i++, a.getSslPop() ? 1 : 0);
    st.Bind(i++, a.getResend() ? 1 : 0);
    st.Bind(i++, a.getEmailSmtp());
    st.Bind(i++, a.getUsernameSmtp());
    st.Bind(i++, a.getPasswordSmtp());
    st.Bind(i++, a.getHostSmtp());
    st.Bind(i++, a.getPortSmtp());
    st.Bind(i++, a.getSslSmtp() ? 1 : 0);
    st.Bind(i++, a.getRequiresAuthentication() ? 1 : 0);
    st.Bind(i++, a.getMaxSize());
    st.Bind(i++, a.getMaxFilesize());
    st.Bind(i++, a.getMaxFile());
    st.Bind(i++, a.getCryptPw());
    st.Bind(i++, a.getPosX());
    st.Bind(i++, a.getPosY());
    st.Bind(i++, a.getWidth());
    st.Bind(i++, a.getHeight());
}

// An empty where gives the bare SELECT of every row. Otherwise where follows a space, so "ORDER BY
// LOWER(name)" yields "... FROM account ORDER BY LOWER(name)".
wxString withWhere(const wxString& where)
{
    return where.empty() ? wxString(kSelect) : wxString(kSelect) + " " + where;
}
} // namespace

std::vector<AccountDO> AccountDAOBase::findMany(const wxString& where, wxSQLite3Database& db)
{
    // Nothing is bound: where goes into the SQL as text.
    return DAOSupport::many<AccountDO>(db, withWhere(where), DAOSupport::noParams, readRow,
                                       "AccountDAOBase::findMany");
}

AccountDO AccountDAOBase::findOne(const wxString& where, wxSQLite3Database& db)
{
    return DAOSupport::one<AccountDO>(db, wxString(kSelect) + " " + where, DAOSupport::noParams,
                                      readRow, AccountDO(), "AccountDAOBase::findOne");
}

std::vector<AccountDO> AccountDAOBase::findAll(const wxString& databasePath)
{
    // If openForLookup gives nothing, the result is an empty list rather than an error.
    auto c = DAOSupport::openForLookup(databasePath, "AccountDAOBase::findAll");
    return c ? findAll(c->db()) : std::vector<AccountDO>();
}

std::vector<AccountDO> AccountDAOBase::findAll(wxSQLite3Database& db)
{
    return findMany("ORDER BY LOWER(name)", db);
}

AccountDO AccountDAOBase::findByName(const wxString& name, const wxString& databasePath)
{
    auto c = DAOSupport::openForLookup(databasePath, "AccountDAOBase::findByName");
    return c ? findByName(name, c->db()) : AccountDO();
}

AccountDO AccountDAOBase::findByName(const wxString& name, wxSQLite3Database& db)
{
    // The name is bound as parameter 1, not pasted into the SQL, so a name holding a quote matches
    // as written.
    return DAOSupport::one<AccountDO>(
        db, wxString(kSelect) + " WHERE name=?", [&](wxSQLite3Statement& st) { st.Bind(1, name); },
        readRow, AccountDO(), "AccountDAOBase::findByName");
}

AccountDO AccountDAOBase::findByPrimaryKey(int id, const wxString& databasePath)
{
    auto c = DAOSupport::openForLookup(databasePath,
                                       "AccountDAOBase::findByPrimaryKey");
    return c ? findByPrimaryKey(id, c->db()) : AccountDO();
}

AccountDO AccountDAOBase::findByPrimaryKey(int id, wxSQLite3Database& db)
{
    // The id is formatted into the WHERE as decimal digits, e.g. 7 gives "WHERE id=7".
    return findOne(wxString::Format("WHERE id=%d", id), db);
}

bool AccountDAOBase::insert(AccountDO& account, const wxString& databasePath)
{
    auto c = DAOSupport::openForWrite(databasePath, "AccountDAOBase::insert");
    return insert(account, c->db());
}

bool AccountDAOBase::insert(AccountDO& account, wxSQLite3Database& db)
{
    // id is bound NULL, so SQLite assigns the row its next key.
    DAOSupport::write(db, kInsert, [&](wxSQLite3Statement& st) {
        st.BindNull(1);
        bindFields(st, account, 2);
    }, "AccountDAOBase::insert", true);
    // The key is read back from the same connection right after the insert. The 64-bit rowid goes
    // through DAOSupport::lowBits before setId stores it as an int.
    account.setId(DAOSupport::lowBits(db.GetLastRowId()));
    return true;
}

bool AccountDAOBase::update(const AccountDO& account, const wxString& databasePath)
{
    auto c = DAOSupport::openForWrite(databasePath, "AccountDAOBase::update");
    return update(account, c->db());
}

bool AccountDAOBase::update(const AccountDO& account, wxSQLite3Database& db)
{
    DAOSupport::write(db, kUpdate, [&](wxSQLite3Statement& st) {
        bindFields(st, account, 1);
        // The id goes to placeholder 24, after the 23 fields bound from 1.
        st.Bind(24, account.getId());
    }, "AccountDAOBase::update", false);
    return true;
}
