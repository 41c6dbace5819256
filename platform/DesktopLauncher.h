#pragma once
// A freedesktop launcher (a Desktop Entry file, "<name>.desktop") that starts a program with
// fixed arguments; files dropped on it arrive as further arguments.
#include <wx/string.h>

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

    // The name shown on the desktop, also the file's stem.
    const wxString& GetName() const { return m_name; }

    // "<name>.desktop"; empty when the name cannot be a file name here ("", ".", "..", one
    // with "/" or NUL, or one too long with the extension).
    wxString GetFileName() const;

    // The file's text: Type=Application, Name, Comment, Icon and an Exec line of the quoted
    // executable, the arguments and %F.
    wxString ToText() const;

    // Writes GetFileName() into directory (created when missing), replacing a launcher of
    // that name only once the new one is complete; makes it executable and asks the desktop
    // to trust it where it can (metadata::trusted, and metadata::xfce-exe-checksum holding
    // Sha256Hex of the file). On failure returns false with a message in *error and leaves
    // any earlier launcher as it was.
    bool Write(const wxString& directory, wxString* error) const;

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
    std::vector<wxString> m_arguments;
};
