#include "app/Updater.h"

#include "platform/Signature.h"
#include "storage/Connection.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/PrefDAO.h"
#include "storage/Version.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/protocol/http.h>
#include <wx/uri.h>
#include <wx/url.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/wxsqlite3.h>
#include <wx/zipstrm.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <unistd.h>

const wxString Updater::BusyText = "A new version of Kestrelmoor is being downloaded. Please wait.";

namespace {

const char* const kLastChecked = "lastChecked";
const char* const kVersionPath = "/update/version.txt";
const long kVersionTimeout = 10;
const long kArchiveTimeout = 120;
// The version file is a number and a line end; anything longer is not read.
const size_t kVersionMaxBytes = 2047;

// Takes the busy message away on every way out of the download.
class BusyGuard
{
public:
    BusyGuard(const Updater::BusyMessage& busy, const wxString& text) : m_busy(busy)
    {
        if (m_busy)
            m_busy(text);
    }
    ~BusyGuard()
    {
        if (m_busy)
            m_busy(wxString());
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    const Updater::BusyMessage& m_busy;
};

void removeIfExists(const wxString& path)
{
    if (wxFileExists(path))
        wxRemoveFile(path);
}

// Copies the whole input into the output. True only when the input ended normally (not with
// a read error, which is how a damaged zip entry or a broken connection shows) and every
// byte was written.
bool copyAll(wxInputStream& in, wxOutputStream& out, wxFileOffset* copied = nullptr)
{
    char buf[64 * 1024];
    wxFileOffset total = 0;
    for (;;) {
        in.Read(buf, sizeof buf);
        const size_t n = in.LastRead();
        if (n > 0) {
            out.Write(buf, n);
            if (out.LastWrite() != n)
                return false;
            total += static_cast<wxFileOffset>(n);
        }
        if (in.Eof() || in.GetLastError() == wxSTREAM_EOF)
            break;
        if (in.GetLastError() != wxSTREAM_NO_ERROR)
            return false;
        if (n == 0)
            break;
    }
    if (copied)
        *copied = total;
    return in.GetLastError() != wxSTREAM_READ_ERROR;
}

} // namespace

Updater::Updater(Settings settings, BusyMessage busy, StartProgram start)
    : m_settings(std::move(settings)), m_busy(std::move(busy)), m_start(std::move(start))
{
    if (!m_settings.programDirectory.empty() && !m_settings.programDirectory.EndsWith("/"))
        m_settings.programDirectory += "/";
}

wxString Updater::ProgramPath() const
{
    return m_settings.programDirectory + m_settings.programName;
}

wxString Updater::NewProgramPath() const
{
    return m_settings.programDirectory + m_settings.programName + "_new";
}

wxString Updater::OldProgramPath() const
{
    return m_settings.programDirectory + m_settings.programName + "_old";
}

wxString Updater::ArchivePath() const
{
    return m_settings.programDirectory + m_settings.programName + ".zip";
}

Updater::Source Updater::ReadSource(wxSQLite3Database& appDb)
{
    auto pref = [&appDb](const char* key, const char* fallback) {
        wxString value;
        try {
            value = PrefDAO::findByPrimaryKey(key, appDb).getValue();
        } catch (const DBNotFound&) {
        } catch (const wxSQLite3Exception&) {
        }
        value.Trim(true).Trim(false);
        return value.empty() ? wxString::FromUTF8(fallback) : value;
    };
    Source source;
    source.webServer = pref("webServer", KM_DEFAULT_WEB_SERVER);
    source.publicKey = pref("updateKey", KM_DEFAULT_UPDATE_KEY);
    return source;
}

bool Updater::StartDetached(const wxString& path)
{
    const wxScopedCharBuffer file = path.fn_str();
    const char* const argv[] = {file.data(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER) > 0;
}

wxDateTime Updater::Today() const
{
    return m_settings.today.IsValid() ? m_settings.today.GetDateOnly() : wxDateTime::Today();
}

bool Updater::CheckForUpdate()
{
    // Work out where updates come from before touching anything. Only plain http is spoken
    // here; what makes the download trustworthy is the signature, not the transport.
    wxString server = m_settings.webServer;
    server.Trim(true).Trim(false);
    if (server.empty())
        return false;
    if (!server.Contains("://"))
        server = "http://" + server;
    const wxURI uri(server);
    if (uri.GetScheme().Lower() != "http" || uri.GetServer().empty())
        return false;
    m_host = uri.GetServer();
    m_port = 80;
    if (uri.HasPort()) {
        unsigned long port = 0;
        if (!uri.GetPort().ToULong(&port) || port == 0 || port > 65535)
            return false;
        m_port = static_cast<unsigned short>(port);
    }
    m_basePath = uri.GetPath();
    while (m_basePath.EndsWith("/"))
        m_basePath.RemoveLast();

    // Without the maker's key no download could ever be trusted, so none is made.
    if (!Signature::IsPublicKey(m_settings.publicKey))
        return false;
    // An installed copy (read-only directory) or a program run under another file name has
    // nothing this check could replace.
    if (m_settings.programDirectory.empty() || !wxFileName::IsDirWritable(m_settings.programDirectory)
        || !wxFileExists(ProgramPath()))
        return false;

    const wxDateTime today = Today();
    const wxDateTime yesterday = today - wxDateSpan::Day();
    // The update must never stop the program from starting: a database that cannot be read
    // only means no check today.
    try {
        Connection conn(m_settings.appDatabasePath);
        const wxDateTime lastChecked = PrefDAO::getDate(kLastChecked, yesterday, true, conn.db());
        if (!lastChecked.IsEarlierThan(today))
            return false;
    } catch (const wxSQLite3Exception&) {
        return false;
    } catch (const DBError&) {
        return false;
    }

    // Leftovers of the last update, and of an attempt that never got as far as installing.
    removeIfExists(OldProgramPath());
    removeIfExists(ArchivePath());
    removeIfExists(NewProgramPath());

    long latest = 0;
    if (!ReadLatestVersion(latest))
        return false;
    // Remembered before anything is installed, so that the new program, which starts while
    // this one is still ending, does not check again the same day.
    RememberToday();
    return latest > versionNumber && DownloadAndInstall();
}

bool Updater::ReadLatestVersion(long& version)
{
    wxLogNull quiet;  // an unreachable server is no reason to bother the user
    wxURL url("http://" + m_host + wxString::Format(":%u", m_port) + m_basePath + kVersionPath);
    if (url.GetError() != wxURL_NOERR)
        return false;
    // Both requests go straight to the server; the archive request has no proxy either.
    url.SetProxy(wxString());
    url.GetProtocol().SetTimeout(kVersionTimeout);
    std::unique_ptr<wxInputStream> in(url.GetInputStream());
    if (!in)
        return false;
    if (auto* http = wxDynamicCast(&url.GetProtocol(), wxHTTP)) {
        if (http->GetResponse() < 200 || http->GetResponse() > 299)
            return false;
    }
    // A single read may return only the first part of what the server sent, so read until
    // the limit or the end.
    char buf[kVersionMaxBytes + 1] = {};
    size_t total = 0;
    while (total < kVersionMaxBytes) {
        in->Read(buf + total, kVersionMaxBytes - total);
        const size_t n = in->LastRead();
        if (n == 0)
            break;
        total += n;
    }
    version = std::strtol(buf, nullptr, 10);
    return true;
}

void Updater::RememberToday()
{
    try {
        Connection conn(m_settings.appDatabasePath);
        PrefDAO::setDate(kLastChecked, Today(), conn.db());
    } catch (const wxSQLite3Exception&) {
    } catch (const DBError&) {
    }
}

bool Updater::DownloadAndInstall()
{
    BusyGuard busy(m_busy, BusyText);
    {
        // A broken download is not the user's concern: the toolkit's complaints about the
        // connection or a damaged archive would otherwise pop up as error boxes.
        wxLogNull quiet;
        if (!DownloadArchive() || !ExtractArchive())
            return false;
    }
    return InstallNewProgram();
}

bool Updater::DownloadArchive()
{
    wxHTTP http;
    http.SetHeader("Accept", "text/*");
    http.SetHeader("User-Agent", m_settings.productName);
    http.SetTimeout(kArchiveTimeout);
    if (!http.Connect(m_host, m_port))
        return false;
    const wxString path = m_basePath + "/update/" + m_settings.programName + ".zip";
    std::unique_ptr<wxInputStream> in(http.GetInputStream(path));
    if (!in || http.GetResponse() < 200 || http.GetResponse() > 299)
        return false;

    bool ok;
    {
        wxFileOutputStream out(ArchivePath());
        wxFileOffset copied = 0;
        ok = out.IsOk() && copyAll(*in, out, &copied) && out.Close();
        // A connection that broke off early leaves fewer bytes than announced (the size is 0
        // or all ones when the server announced none).
        const size_t announced = in->GetSize();
        if (ok && announced != 0 && announced != static_cast<size_t>(-1)
            && static_cast<size_t>(copied) != announced)
            ok = false;
    }
    if (!ok)
        removeIfExists(ArchivePath());
    return ok;
}

bool Updater::ExtractArchive()
{
    const wxString newPath = NewProgramPath();
    // Whatever an earlier attempt left behind must never be mistaken for this download.
    removeIfExists(newPath);

    bool written = false;
    bool ok = true;
    {
        wxFFileInputStream file(ArchivePath());
        if (!file.IsOk())
            return false;
        wxZipInputStream zip(file);
        // Every entry goes to the same file, so the last one is what gets installed.
        for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry;
             entry.reset(zip.GetNextEntry())) {
            if (!zip.OpenEntry(*entry) || !zip.IsOk()) {
                ok = false;
                break;
            }
            wxFileOutputStream out(newPath);
            if (!out.IsOk() || !copyAll(zip, out) || !out.Close()) {
                ok = false;
                break;
            }
            written = true;
        }
        // The listing must have reached the archive's end cleanly: an archive cut short or
        // damaged after its first entry is not trusted with the rest either.
        if (ok && zip.GetLastError() != wxSTREAM_EOF)
            ok = false;
    }
    if (!ok || !written) {
        removeIfExists(newPath);
        return false;
    }
    return true;
}

bool Updater::InstallNewProgram()
{
    const wxString program = ProgramPath();
    const wxString newPath = NewProgramPath();
    const wxString oldPath = OldProgramPath();

    if (!Signature::VerifyFile(newPath, m_settings.publicKey)) {
        removeIfExists(newPath);
        return false;
    }
    if (!wxFileName(newPath).SetPermissions(0755)) {
        removeIfExists(newPath);
        return false;
    }

    // Keep the running program under its name until the new one replaces it in one step: a
    // hard link gives the previous version its "_old" name without moving it. Where links are
    // not possible, move it aside and move it back should the replacement fail.
    removeIfExists(oldPath);
    const wxScopedCharBuffer programFn = program.fn_str();
    const wxScopedCharBuffer oldFn = oldPath.fn_str();
    const wxScopedCharBuffer newFn = newPath.fn_str();
    bool movedAside = false;
    if (::link(programFn.data(), oldFn.data()) != 0) {
        if (::rename(programFn.data(), oldFn.data()) != 0) {
            removeIfExists(newPath);
            return false;
        }
        movedAside = true;
    }
    if (::rename(newFn.data(), programFn.data()) != 0) {
        if (movedAside)
            ::rename(oldFn.data(), programFn.data());
        else
            ::unlink(oldFn.data());
        removeIfExists(newPath);
        return false;
    }

    StartProgram start = m_start ? m_start : StartProgram(&Updater::StartDetached);
    if (!start(program))
        wxLogError(_("Execution of '%s' failed."), m_settings.programName);
    return true;
}
