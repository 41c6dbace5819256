#include "app/Updater.h"

#include "app/UpdaterHttp.h"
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
#include <wx/uri.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/wxsqlite3.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

const wxString Updater::BusyText = wxTRANSLATE("A new version of Kestrelmoor is being downloaded. Please wait.");

namespace {

const char* const kLastChecked = "lastChecked";
const char* const kVersionPath = "/update/version.txt";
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

// Copies the whole input into the output, stopping as soon as more than `cap` bytes came or
// the time is up. True only when the input ended normally (not with a read error, which is
// how a damaged zip entry shows) within both limits and every byte was written.
bool copyCapped(wxInputStream& in, wxOutputStream& out, uint64_t cap,
                const std::function<bool()>& pastDeadline)
{
    char buf[64 * 1024];
    uint64_t total = 0;
    for (;;) {
        in.Read(buf, sizeof buf);
        const size_t n = in.LastRead();
        if (n > 0) {
            total += n;
            if (total > cap || pastDeadline())
                return false;
            out.Write(buf, n);
            if (out.LastWrite() != n)
                return false;
        }
        if (in.Eof() || in.GetLastError() == wxSTREAM_EOF)
            break;
        if (in.GetLastError() != wxSTREAM_NO_ERROR)
            return false;
        if (n == 0)
            break;
    }
    return in.GetLastError() != wxSTREAM_READ_ERROR;
}

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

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

wxString Updater::PartialProgramPath() const
{
    return NewProgramPath() + ".part";
}

wxString Updater::ArchivePath() const
{
    return m_settings.programDirectory + m_settings.programName + ".zip";
}

bool Updater::StartDetached(const wxString& path, const std::vector<wxString>& args)
{
    // The arguments go back out as the bytes they came in as (a path that is not valid UTF-8
    // included).
    std::vector<wxCharBuffer> bytes;
    bytes.push_back(path.fn_str());
    for (const wxString& arg : args)
        bytes.push_back(arg.fn_str());
    std::vector<const char*> argv;
    for (const wxCharBuffer& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    return wxExecute(argv.data(), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER) > 0;
}

wxDateTime Updater::Today() const
{
    return m_settings.today.IsValid() ? m_settings.today.GetDateOnly() : wxDateTime::Today();
}

bool Updater::PastDeadline() const
{
    return Cancelled() || std::chrono::steady_clock::now() >= m_deadline;
}

uint64_t Updater::SizeCap() const
{
    if (m_settings.sizeCap != 0)
        return m_settings.sizeCap;
    const wxULongLong size = wxFileName::GetSize(ProgramPath());
    const uint64_t program = size == wxInvalidSize ? 0 : size.GetValue();
    return std::max<uint64_t>(4 * program, MinimumSizeCap);
}

bool Updater::Cancelled() const
{
    return m_cancel && m_cancel->load();
}

bool Updater::CheckDue()
{
    // Work out where updates come from before touching anything. What makes the download
    // trustworthy is the signature; https only keeps what is asked for private.
    wxString server = m_settings.webServer;
    server.Trim(true).Trim(false);
    if (server.empty())
        return false;
    if (!server.Contains("://"))
        server = "http://" + server;
    const wxURI uri(server);
    const wxString scheme = uri.GetScheme().Lower();
    if ((scheme != "http" && scheme != "https") || uri.GetServer().empty() || uri.HasQuery()
        || uri.HasFragment() || uri.HasUserInfo())
        return false;
    wxString base = scheme + "://" + uri.GetServer();
    if (uri.HasPort()) {
        unsigned long port = 0;
        if (!uri.GetPort().ToULong(&port) || port == 0 || port > 65535)
            return false;
        base += wxString::Format(":%lu", port);
    }
    wxString path = uri.GetPath();
    while (path.EndsWith("/"))
        path.RemoveLast();
    m_baseUrl = (base + path).utf8_string();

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
        return lastChecked.IsEarlierThan(today);
    } catch (const wxSQLite3Exception&) {
        return false;
    } catch (const DBError&) {
        return false;
    }
}

Updater::FetchResult Updater::Fetch(const std::atomic<bool>* cancel, const std::function<void()>& versionRead)
{
    m_deadline = std::chrono::steady_clock::now() + m_settings.deadline;
    m_cancel = cancel;
    if (m_baseUrl.empty())
        return FetchResult::Unreachable;

    // Leftovers of the last update, and of an attempt that never got as far as staging. A
    // staged program is gone by now: the start installs it before any check.
    removeIfExists(OldProgramPath());
    removeIfExists(ArchivePath());
    removeIfExists(NewProgramPath());
    removeIfExists(PartialProgramPath());

    long latest = 0;
    if (!ReadLatestVersion(latest))
        return Cancelled() ? FetchResult::Cancelled : FetchResult::Unreachable;
    if (versionRead)
        versionRead();
    if (latest <= versionNumber)
        return FetchResult::NothingNew;
    if (DownloadAndStage())
        return FetchResult::Staged;
    return Cancelled() ? FetchResult::Cancelled : FetchResult::Failed;
}

bool Updater::CheckForUpdate()
{
    return CheckDue() && Fetch(nullptr, [this] { RememberToday(); }) == FetchResult::Staged;
}

bool Updater::ReadLatestVersion(long& version)
{
    UpdaterHttp::Request request;
    request.url = m_baseUrl + kVersionPath;
    request.userAgent = m_settings.productName.utf8_string();
    request.deadline = m_deadline;
    request.cancel = m_cancel;
    request.maxBytes = kVersionMaxBytes;
    request.keepStart = true;
    std::string text;
    const auto result = UpdaterHttp::Get(request, [&text](const char* data, size_t size) {
        text.append(data, size);
        return true;
    });
    if (result != UpdaterHttp::Result::Ok)
        return false;
    // strtol stops at the first byte that is not part of a number, a NUL included.
    version = std::strtol(text.c_str(), nullptr, 10);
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

bool Updater::DownloadAndStage()
{
    BusyGuard busy(m_busy, wxGetTranslation(BusyText));
    bool ok;
    {
        // A broken download is not the user's concern: the toolkit's complaints about a
        // damaged archive would otherwise pop up as error boxes (and this may run on a worker,
        // where the toolkit's log must not be used at all).
        wxLogNull quiet;
        ok = DownloadArchive() && ExtractArchive();
    }
    // Only a verified program gets the name the next start looks for, in one step.
    const wxString partial = PartialProgramPath();
    ok = ok && VerifyNewProgram(partial) && wxFileName(partial).SetPermissions(0755)
         && ::rename(partial.fn_str(), NewProgramPath().fn_str()) == 0;
    if (!ok) {
        // Nothing of a refused or broken attempt stays behind.
        removeIfExists(ArchivePath());
        removeIfExists(partial);
    }
    return ok;
}

bool Updater::DownloadArchive()
{
    const wxString archive = ArchivePath();
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(archive.fn_str(), "wb"));
    if (!out)
        return false;

    UpdaterHttp::Request request;
    request.url = m_baseUrl + "/update/" + m_settings.programName.utf8_string() + ".zip";
    request.headers = {"Accept: text/*"};
    request.userAgent = m_settings.productName.utf8_string();
    request.deadline = m_deadline;
    request.cancel = m_cancel;
    request.maxBytes = SizeCap();
    std::FILE* file = out.get();
    const auto result = UpdaterHttp::Get(request, [file](const char* data, size_t size) {
        return std::fwrite(data, 1, size, file) == size;
    });
    const bool closed = std::fclose(out.release()) == 0;
    return result == UpdaterHttp::Result::Ok && closed;
}

bool Updater::ExtractArchive()
{
    const wxString newPath = PartialProgramPath();
    // Whatever an earlier attempt left behind must never be mistaken for this download.
    removeIfExists(newPath);

    const uint64_t cap = SizeCap();
    const std::function<bool()> pastDeadline = [this] { return PastDeadline(); };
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
            // An entry that says it is larger than any program we would install is refused
            // before a byte of it is unpacked; one that lies about it is stopped at the cap.
            const wxFileOffset declared = entry->GetSize();
            if ((declared > 0 && static_cast<uint64_t>(declared) > cap) || PastDeadline()
                || !zip.OpenEntry(*entry) || !zip.IsOk()) {
                ok = false;
                break;
            }
            wxFileOutputStream out(newPath);
            if (!out.IsOk() || !copyCapped(zip, out, cap, pastDeadline) || !out.Close()) {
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

bool Updater::VerifyNewProgram(const wxString& path) const
{
    // The signature binds the executable to its version: an older release, or this very
    // one, signed by the maker long ago, is not installed again.
    uint64_t signedVersion = 0;
    return Signature::IsPublicKey(m_settings.publicKey)
           && Signature::VerifyFile(path, m_settings.publicKey, &signedVersion)
           && signedVersion > static_cast<uint64_t>(versionNumber);
}

bool Updater::HasStagedUpdate() const
{
    return !m_settings.programDirectory.empty() && wxFileExists(NewProgramPath());
}

bool Updater::InstallStaged()
{
    if (!HasStagedUpdate())
        return false;
    const wxString program = ProgramPath();
    const wxString newPath = NewProgramPath();
    const wxString oldPath = OldProgramPath();

    // Checked again here: the file may have been changed or cut short since it was staged.
    if (!wxFileExists(program) || !VerifyNewProgram(newPath) || !wxFileName(newPath).SetPermissions(0755)) {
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
        if (::rename(programFn.data(), oldFn.data()) != 0)
            return false;
        movedAside = true;
    }
    if (::rename(newFn.data(), programFn.data()) != 0) {
        if (movedAside)
            ::rename(oldFn.data(), programFn.data());
        else
            ::unlink(oldFn.data());
        return false;
    }

    StartProgram start = m_start ? m_start : StartProgram(&Updater::StartDetached);
    if (!start(program, m_settings.arguments))
        wxLogError(_("Execution of '%s' failed."), m_settings.programName);
    return true;
}
