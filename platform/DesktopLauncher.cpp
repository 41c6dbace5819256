#include "platform/DesktopLauncher.h"

#include "platform/PathBytes.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <gio/gio.h>
#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Characters that make the launcher's command line parser split or interpret an argument.
bool IsReservedInExec(wxUniChar c)
{
    static const wxString reserved = " \t\n\"'\\><~|&;$*?#()`";
    return reserved.Find(c) != wxNOT_FOUND;
}

wxString SystemError(int code)
{
    return wxString::FromUTF8(std::strerror(code));
}

// Desktop environments that honour them refuse to start a launcher the user has not trusted;
// one the user asked us to make is trusted. GNOME reads metadata::trusted; Thunar trusts a
// launcher only while metadata::xfce-exe-checksum matches the file's SHA-256, so an edited
// file loses its trust there. Without a metadata store (no gvfs) neither can be set, which
// is fine: such desktops ask before running the launcher.
void MarkTrusted(const wxString& path, const std::string& bytes)
{
    g_autoptr(GFile) file = g_file_new_for_path(path.fn_str());
    const std::string checksum = DesktopLauncher::Sha256Hex(bytes).utf8_string();
    const char* const attributes[][2] = {
        {"metadata::trusted", "true"},
        {"metadata::xfce-exe-checksum", checksum.c_str()},
    };
    for (const auto& attribute : attributes) {
        g_autoptr(GError) error = nullptr;
        if (!g_file_set_attribute_string(file, attribute[0], attribute[1], G_FILE_QUERY_INFO_NONE, nullptr, &error))
            wxLogDebug("Launcher %s: %s not set: %s", path, attribute[0],
                       wxString::FromUTF8(error ? error->message : "?"));
    }
}

} // namespace

DesktopLauncher::DesktopLauncher(const wxString& name, const wxString& executable)
    : m_name(name), m_executable(executable)
{
}

wxString DesktopLauncher::GetFileName() const
{
    // The name is typed by the user: judged on the bytes that reach the disk.
    const wxString& stem = m_fileStem.empty() ? m_name : m_fileStem;
    if (PathBytes::CheckName(stem) != PathBytes::NameFault::None)
        return wxEmptyString;
    const wxString fileName = stem + ".desktop";
    if (PathBytes::ToBytes(fileName).size() > kMaxFileNameBytes)
        return wxEmptyString;
    return fileName;
}

wxString DesktopLauncher::EscapeValue(const wxString& value)
{
    wxString out;
    out.reserve(value.length());
    for (wxUniChar c : value) {
        switch (c.GetValue()) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            // Other control characters are not allowed in the file; a blank keeps the
            // rest of the value readable.
            out += (c.GetValue() < 0x20 || c.GetValue() == 0x7f) ? wxUniChar(' ') : c;
        }
    }
    return out;
}

wxString DesktopLauncher::QuoteExecArgument(const wxString& argument)
{
    bool needsQuotes = argument.empty();
    wxString inner;
    for (wxUniChar c : argument) {
        if (IsReservedInExec(c))
            needsQuotes = true;
        if (c == '%')
            inner += "%%";
        else if (c == '"' || c == '`' || c == '$' || c == '\\')
            inner << '\\' << c;
        else
            inner += c;
    }
    // The file's own escapes are undone before the command line is split, so they go on last.
    return EscapeValue(needsQuotes ? "\"" + inner + "\"" : inner);
}

wxString DesktopLauncher::ToText() const
{
    wxString exec = QuoteExecArgument(m_executable);
    for (const wxString& arg : m_arguments)
        exec << ' ' << QuoteExecArgument(arg);
    exec << " %F";

    wxString text;
    text << "[Desktop Entry]\n"
         << "Version=1.0\n"
         << "Type=Application\n"
         << "Name=" << EscapeValue(m_name) << "\n";
    if (!m_comment.empty())
        text << "Comment=" << EscapeValue(m_comment) << "\n";
    if (!m_iconPath.empty())
        text << "Icon=" << EscapeValue(m_iconPath) << "\n";
    text << "Exec=" << exec << "\n"
         << "Terminal=false\n";
    return text;
}

bool DesktopLauncher::Write(const wxString& directory, wxString* error, WriteMode mode, bool* nameTaken) const
{
    if (nameTaken)
        *nameTaken = false;
    const wxString fileName = GetFileName();
    if (fileName.empty()) {
        *error = wxString::Format(_("\"%s\" cannot be used as a file name."), m_name);
        return false;
    }
    if (directory.empty()) {
        *error = _("No desktop directory is known.");
        return false;
    }

    wxLogNull quiet; // every failure is reported through *error
    if (!wxFileName::DirExists(directory) && !wxFileName::Mkdir(directory, 0755, wxPATH_MKDIR_FULL)) {
        *error = wxString::Format(_("The directory %s cannot be created: %s"), directory, SystemError(errno));
        return false;
    }

    const wxString finalPath = directory + "/" + fileName;
    if (!PathBytes::IsEntryOf(directory, finalPath)) {
        *error = wxString::Format(_("\"%s\" cannot be used as a file name."), m_name);
        return false;
    }
    const auto taken = [&] {
        if (nameTaken)
            *nameTaken = true;
        *error = wxString::Format(_("There is already a file named %s in %s."), fileName, directory);
        return false;
    };
    struct stat existing {};
    if (mode == WriteMode::KeepExisting && lstat(finalPath.fn_str(), &existing) == 0)
        return taken();

    // Written beside the final file and renamed over it, so that an existing launcher is
    // replaced only by a complete one.
    wxFile out;
    const wxString tempPath = wxFileName::CreateTempFileName(directory + "/.kestrelmoor-launcher-", &out);
    if (tempPath.empty() || !out.IsOpened()) {
        *error = wxString::Format(_("No file can be written in %s: %s"), directory, SystemError(errno));
        return false;
    }
    const std::string bytes = ToText().utf8_string();
    const bool written = out.Write(bytes.data(), bytes.size()) == bytes.size() && out.Flush();
    const int writeErrno = errno;
    out.Close();
    if (!written) {
        wxRemoveFile(tempPath);
        *error = wxString::Format(_("The launcher cannot be written in %s: %s"), directory, SystemError(writeErrno));
        return false;
    }

    if (chmod(tempPath.fn_str(), 0755) != 0) {
        const int code = errno;
        wxRemoveFile(tempPath);
        *error = wxString::Format(_("The launcher %s cannot be written: %s"), finalPath, SystemError(code));
        return false;
    }
    int placed = 0;
    if (mode == WriteMode::Replace) {
        placed = std::rename(tempPath.fn_str(), finalPath.fn_str());
    } else {
        // A file that appeared since the look above stays too.
        placed = renameat2(AT_FDCWD, tempPath.fn_str(), AT_FDCWD, finalPath.fn_str(), RENAME_NOREPLACE);
        if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the flag: a hard link never replaces either.
            placed = link(tempPath.fn_str(), finalPath.fn_str());
            if (placed == 0)
                unlink(tempPath.fn_str());
        }
    }
    if (placed != 0) {
        const int code = errno;
        wxRemoveFile(tempPath);
        if (mode == WriteMode::KeepExisting && code == EEXIST)
            return taken();
        *error = wxString::Format(_("The launcher %s cannot be written: %s"), finalPath, SystemError(code));
        return false;
    }
    MarkTrusted(finalPath, bytes);
    return true;
}

std::optional<DesktopLauncher> DesktopLauncher::Read(const wxString& path)
{
    // A launcher is a few hundred bytes; anything large is not one of these.
    constexpr off_t kMaxBytes = 64 * 1024;
    struct stat st {};
    if (lstat(path.fn_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxBytes)
        return std::nullopt;

    g_autoptr(GKeyFile) file = g_key_file_new();
    const auto value = [&file](const char* key) {
        g_autofree gchar* text = g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr);
        return text ? wxString::FromUTF8(text) : wxString();
    };
    std::optional<DesktopLauncher> result;
    g_auto(GStrv) argv = nullptr;
    gint argc = 0;
    if (g_key_file_load_from_file(file, path.fn_str(), G_KEY_FILE_NONE, nullptr) &&
        value(G_KEY_FILE_DESKTOP_KEY_TYPE) == G_KEY_FILE_DESKTOP_TYPE_APPLICATION &&
        g_shell_parse_argv(value(G_KEY_FILE_DESKTOP_KEY_EXEC).utf8_str(), &argc, &argv, nullptr) && argc >= 2 &&
        std::strcmp(argv[argc - 1], "%F") == 0) {
        std::vector<wxString> words;
        bool fieldCode = false;
        for (int i = 0; i < argc - 1; ++i) {
            wxString word = wxString::FromUTF8(argv[i]);
            // "%%" is a literal "%"; any other "%" is a field code this kind never holds.
            wxString plain;
            for (size_t k = 0; k < word.length(); ++k) {
                if (word[k] != '%') {
                    plain += word[k];
                } else if (k + 1 < word.length() && word[k + 1] == '%') {
                    plain += '%';
                    ++k;
                } else {
                    fieldCode = true;
                }
            }
            words.push_back(plain);
        }
        if (!fieldCode) {
            DesktopLauncher launcher(value(G_KEY_FILE_DESKTOP_KEY_NAME), words.front());
            launcher.SetComment(value(G_KEY_FILE_DESKTOP_KEY_COMMENT));
            launcher.SetIconPath(value(G_KEY_FILE_DESKTOP_KEY_ICON));
            launcher.SetArguments(std::vector<wxString>(words.begin() + 1, words.end()));
            result = launcher;
        }
    }
    return result;
}

wxString DesktopLauncher::Sha256Hex(const std::string& bytes)
{
    g_autofree gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()),
                                                        bytes.size());
    return wxString::FromAscii(hex);
}

wxString DesktopLauncher::UserDesktopDirectory()
{
    wxString dir;
    if (!wxGetEnv("KESTRELMOOR_DESKTOP_DIR", &dir) || dir.empty()) {
        const char* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
        dir = xdg ? wxString::FromUTF8(xdg) : wxString();
    }
    while (dir.length() > 1 && dir.EndsWith("/"))
        dir.RemoveLast();
    return dir;
}
