/*
 * Holds one account row as plain values. It has a constructor taking all 24 columns in table
 * order, a getter and setter for each, and zero, empty or false in every field of a default-made
 * record. AccountDAOBase fills it from query rows by position and binds it back field by field, so
 * its fields follow the table's columns one to one.
 */
#pragma once
#include <wx/string.h>

// One row of `account` in app.dat: a managed folder. Only id, name and the window geometry
// (posX, posY, width, height; 0 means "use the default") mean anything to the program; the
// other columns are carried through unchanged.
class AccountDO
{
public:
    // Every field takes its in-class default, so id is 0. The path lookups in AccountDAOBase
    // return such a record when their open gives nothing.
    AccountDO() = default;
    // Parameters follow the column order of the account SELECT, which readRow relies on.
    // Reordering them would silently swap same-typed fields such as the POP and SMTP strings
    // rather than fail to compile.
    AccountDO(
        int id, const wxString& name, const wxString& emailPop, const wxString& usernamePop,
        const wxString& passwordPop, const wxString& hostPop, int portPop, bool sslPop,
        bool resend, const wxString& emailSmtp, const wxString& usernameSmtp,
        const wxString& passwordSmtp, const wxString& hostSmtp, int portSmtp, bool sslSmtp,
        bool requiresAuthentication, int maxSize, int maxFilesize, int maxFile,
        const wxString& cryptPw, int posX, int posY, int width, int height)
        : m_id(id), m_name(name), m_emailPop(emailPop), m_usernamePop(usernamePop),
          m_passwordPop(passwordPop), m_hostPop(hostPop), m_portPop(portPop), m_sslPop(sslPop),
          m_resend(resend), m_emailSmtp(emailSmtp), m_usernameSmtp(usernameSmtp),
          m_passwordSmtp(passwordSmtp), m_hostSmtp(hostSmtp), m_portSmtp(portSmtp),
          m_sslSmtp(sslSmtp), m_requiresAuthentication(requiresAuthentication), m_maxSize(maxSize),
          m_maxFilesize(maxFilesize), m_maxFile(maxFile), m_cryptPw(cryptPw), m_posX(posX),
          m_posY(posY), m_width(width), m_height(height)
    {
    }
    // Virtual, so a derived object is destroyed fully through an AccountDO pointer.
    virtual ~AccountDO() = default;
    // A declared destructor stops the compiler from providing move operations, so copy and move
    // are defaulted explicitly. Each copies or moves every field.
    AccountDO(const AccountDO&) = default;
    AccountDO& operator=(const AccountDO&) = default;
    AccountDO(AccountDO&&) = default;
    AccountDO& operator=(AccountDO&&) = default;

    // insert overwrites the id with the key the database assigned; the id a record held before
    // insert is never written.
    int getId() const { return m_id; }
    void setId(int v) { m_id = v; }
    // String getters return a reference into this record, valid only while the record lives and
    // until the matching setter runs.
    const wxString& getName() const { return m_name; }
    void setName(const wxString& v) { m_name = v; }
    const wxString& getEmailPop() const { return m_emailPop; }
    void setEmailPop(const wxString& v) { m_emailPop = v; }
    const wxString& getUsernamePop() const { return m_usernamePop; }
    void setUsernamePop(const wxString& v) { m_usernamePop = v; }
    const wxString& getPasswordPop() const { return m_passwordPop; }
    void setPasswordPop(const wxString& v) { m_passwordPop = v; }
    const wxString& getHostPop() const { return m_hostPop; }
    void setHostPop(const wxString& v) { m_hostPop = v; }
    int getPortPop() const { return m_portPop; }
    void setPortPop(int v) { m_portPop = v; }
    // Flags are kept as bool; the table stores them as 1 or 0 and reads back true for any nonzero
    // value.
    bool getSslPop() const { return m_sslPop; }
    void setSslPop(bool v) { m_sslPop = v; }
    bool getResend() const { return m_resend; }
    void setResend(bool v) { m_resend = v; }
    const wxString& getEmailSmtp() const { return m_emailSmtp; }
    void setEmailSmtp(const wxString& v) { m_emailSmtp = v; }
    const wxString& getUsernameSmtp() const { return m_usernameSmtp; }
    void setUsernameSmtp(const wxString& v) { m_usernameSmtp = v; }
    const wxString& getPasswordSmtp() const { return m_passwordSmtp; }
    void setPasswordSmtp(const wxString& v) { m_passwordSmtp = v; }
    const wxString& getHostSmtp() const { return m_hostSmtp; }
    void setHostSmtp(const wxString& v) { m_hostSmtp = v; }
    int getPortSmtp() const { return m_portSmtp; }
    void setPortSmtp(int v) { m_portSmtp = v; }
    bool getSslSmtp() const { return m_sslSmtp; }
    void setSslSmtp(bool v) { m_sslSmtp = v; }
    bool getRequiresAuthentication() const { return m_requiresAuthentication; }
    void setRequiresAuthentication(bool v) { m_requiresAuthentication = v; }
    int getMaxSize() const { return m_maxSize; }
    void setMaxSize(int v) { m_maxSize = v; }
    int getMaxFilesize() const { return m_maxFilesize; }
    void setMaxFilesize(int v) { m_maxFilesize = v; }
    int getMaxFile() const { return m_maxFile; }
    void setMaxFile(int v) { m_maxFile = v; }
    const wxString& getCryptPw() const { return m_cryptPw; }
    void setCryptPw(const wxString& v) { m_cryptPw = v; }
    int getPosX() const { return m_posX; }
    void setPosX(int v) { m_posX = v; }
    int getPosY() const { return m_posY; }
    void setPosY(int v) { m_posY = v; }
    int getWidth() const { return m_width; }
    void setWidth(int v) { m_width = v; }
    int getHeight() const { return m_height; }
    void setHeight(int v) { m_height = v; }

private:
    int m_id = 0;
    wxString m_name;
    wxString m_emailPop;
    wxString m_usernamePop;
    wxString m_passwordPop;
    wxString m_hostPop;
    int m_portPop = 0;
    bool m_sslPop = false;
    bool m_resend = false;
    wxString m_emailSmtp;
    wxString m_usernameSmtp;
    wxString m_passwordSmtp;
    wxString m_hostSmtp;
    int m_portSmtp = 0;
    bool m_sslSmtp = false;
    bool m_requiresAuthentication = false;
    int m_maxSize = 0;
    int m_maxFilesize = 0;
    int m_maxFile = 0;
    wxString m_cryptPw;
    int m_posX = 0;
    int m_posY = 0;
    int m_width = 0;
    int m_height = 0;
};
