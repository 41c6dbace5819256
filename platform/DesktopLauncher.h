#pragma once
// A freedesktop launcher (a Desktop Entry file, "<name>.desktop") that starts a program with
// fixed arguments; files dropped on it arrive as further arguments.
#include <wx/string.h>

#include <optional>
#include <string>
#include <vector>

class DesktopLauncher
{
public:
    // Longest file name most Linux file systems accept, in bytes.
    static constexpr size_t kMaxFileNameBytes = 255;

    DesktopLauncher(const wxString& name, const wxString& executable);

    void SetComment(const wxString& comment) { m_comment = comment; }
    void SetIconPath(const wxString& iconPath) { m_iconPath = iconPath; }
    void SetArguments(const std::vector<wxString>& arguments) { m_arguments = arguments; }
    // The file's stem when it is not the name shown (a launcher the user renamed).
    void SetFileStem(const wxString& stem) { m_fileStem = stem; }

    // The name shown on the desktop, also the file's stem.
    const wxString& GetName() const { return m_name; }
    const wxString& GetExecutable() const { return m_executable; }
    const wxString& GetComment() const { return m_comment; }
    const wxString& GetIconPath() const { return m_iconPath; }
    const std::vector<wxString>& GetArguments() const { return m_arguments; }

    // "<name>.desktop" (or "<file stem>.desktop"); empty when that cannot be a file name
    // here ("", ".", "..", one with "/" or NUL, or one too long with the extension).
    wxString GetFileName() const;

    // The file's text: Type=Application, Name, Comment, Icon and an Exec line of the quoted
    // executable, the arguments and %F.
    wxString ToText() const;

    enum class WriteMode
    {
        Replace,      // an entry of that name is replaced (once the new file is complete)
        KeepExisting, // an entry of that name, even one that appears while writing, stays
    };

    // Writes GetFileName() into directory (created when missing); makes it executable and
    // asks the desktop to trust it where it can (metadata::trusted, and
    // metadata::xfce-exe-checksum holding Sha256Hex of the file). On failure returns false
    // with a message in *error and leaves any earlier entry as it was; with KeepExisting,
    // *nameTaken (when given) tells that the name was in use.
    bool Write(const wxString& directory, wxString* error, WriteMode mode = WriteMode::Replace,
               bool* nameTaken = nullptr) const;

    // Reads a launcher of this kind: a regular file (not a link) holding a Desktop Entry of
    // Type=Application whose Exec line is a program, fixed arguments and a final %F. Its
    // name, comment, icon, program and arguments come back as they were before being written
    // (escapes and quoting undone). Nothing for any other file.
    static std::optional<DesktopLauncher> Read(const wxString& path);

    // The user's desktop directory: $KESTRELMOOR_DESKTOP_DIR when set, else the XDG desktop
    // directory. No trailing "/"; empty when none is known.
    static wxString UserDesktopDirectory();

    // Lower-case hex SHA-256 of the bytes.
    static wxString Sha256Hex(const std::string& bytes);

    // One argument of an Exec line, quoted and escaped so that it reaches the program
    // unchanged (quoting, field codes and the file's own backslash escapes).
    static wxString QuoteExecArgument(const wxString& argument);
    // A value with the file format's escapes (\\, \n, \t, \r) and no other control characters.
    static wxString EscapeValue(const wxString& value);

private:
    wxString m_name;
    wxString m_executable;
    wxString m_comment;
    wxString m_iconPath;
    wxString m_fileStem;
    std::vector<wxString> m_arguments;
};
