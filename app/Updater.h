#pragma once
#include "app/UpdateSource.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

class wxSQLite3Database;

// The once-a-day self-update. At the first start of a day it asks the maker's web server for
// the newest version number; when that is above `versionNumber` it downloads the archive with
// the new executable and keeps it beside the program ("staged") only if it carries a valid
// signature of the maker's key for a version above the running one. A staged program takes
// the running one's place at the next start (InstallStaged), or when the user agrees to
// restart now, and is started with the arguments of that run.
//
// The whole check, from the version request to the staged file, ends by one deadline, and
// the download and every unpacked entry stay under a size cap, so a slow, endless or
// malicious server can neither hold anything up nor fill the disk. Whatever a failed or
// refused attempt wrote is removed.
//
// The network part (Fetch) touches no database and no window, so it runs on a worker while
// the window is up; CheckDue and RememberToday use app.dat and belong to the GUI thread.
//
// Everything it needs is handed in, so that it runs the same against the real server and
// against a test server on 127.0.0.1 with a copy of a program directory.
class Updater
{
public:
    static constexpr std::chrono::milliseconds DefaultDeadline{15000};
    static constexpr uint64_t MinimumSizeCap = 1024 * 1024;

    struct Settings
    {
        // Directory of the running executable. Nothing happens when it is not writable
        // (an installed copy is updated by the system's package manager, not by itself).
        wxString programDirectory;
        // File name of the running executable in that directory.
        wxString programName = "kestrelmoor";
        // "http://host[:port][/path]" or "https://..." (a bare host means http). Empty:
        // nothing is ever requested.
        wxString webServer;
        // The maker's Ed25519 public key in hex. Without a usable key nothing is downloaded.
        wxString publicKey;
        // app.dat, which remembers the day of the last check ("lastChecked").
        wxString appDatabasePath;
        // The current local date; the time of day is ignored.
        wxDateTime today;
        // Sent as User-Agent.
        wxString productName = "Kestrelmoor";
        // Given to the new program when it is started: the arguments of this run.
        std::vector<wxString> arguments;
        // The time the whole check may take.
        std::chrono::milliseconds deadline = DefaultDeadline;
        // The most the archive, and any entry unpacked from it, may hold. 0: four times the
        // running executable, and never less than MinimumSizeCap.
        uint64_t sizeCap = 0;
    };

    // Shows the text while the archive downloads; called again with an empty text to take it
    // away. May be empty. Called on the thread that runs Fetch.
    using BusyMessage = std::function<void(const wxString& text)>;
    // Starts the installed program (full path) with the arguments without waiting for it;
    // false when it could not be started. Empty means StartDetached.
    using StartProgram = std::function<bool(const wxString& path, const std::vector<wxString>& args)>;

    static const wxString BusyText;

    Updater(Settings settings, BusyMessage busy = {}, StartProgram start = {});

    // Whether a check is to be made now: a usable server and key, a program that this check
    // could replace, and no check yet today (app.dat's "lastChecked"). GUI thread.
    bool CheckDue();

    enum class FetchResult
    {
        Unreachable, // the version file could not be read: the next start asks again
        NothingNew,  // the version read is not above ours
        Failed,      // a newer version, but its download, archive or signature failed
        Staged,      // a verified newer program waits at NewProgramPath()
        Cancelled,
    };
    // The network part of a due check: removes what earlier updates left behind, reads the
    // version (then calls versionRead, on this thread), and downloads, unpacks, verifies and
    // stages a newer program. Setting *cancel stops it within about a second, leaving nothing
    // behind. Safe on a worker thread: no database, no window.
    FetchResult Fetch(const std::atomic<bool>* cancel = nullptr, const std::function<void()>& versionRead = {});

    // Stores today as the day of the last check (after the version file was read).
    void RememberToday();

    // Whether a staged program waits to be installed.
    bool HasStagedUpdate() const;
    // Puts a staged program in place of the running one and starts it with the arguments,
    // after verifying its signature once more: true when it was installed (the caller then
    // ends). A staged file that does not verify is removed and false returned.
    bool InstallStaged();

    // CheckDue, Fetch and RememberToday in one go on the calling thread: true when an update
    // has been staged.
    bool CheckForUpdate();

    // The full paths of the files the update works with, all in the program directory.
    wxString ProgramPath() const;
    wxString NewProgramPath() const;
    wxString OldProgramPath() const;
    wxString ArchivePath() const;

    // The cap in force: Settings::sizeCap, or what the running executable's size gives.
    uint64_t SizeCap() const;

    // Where updates come from, as configured in an open app.dat: the prefs "webServer" and
    // "updateKey", each falling back to the build's default when missing or empty.
    using Source = UpdateSource;
    static Source ReadSource(wxSQLite3Database& appDb) { return ReadUpdateSource(appDb); }

    // Starts a program with the arguments in its own process group so that it outlives this one.
    static bool StartDetached(const wxString& path, const std::vector<wxString>& args = {});

private:
    wxDateTime Today() const;
    bool ReadLatestVersion(long& version);
    bool DownloadAndStage();
    bool DownloadArchive();
    bool ExtractArchive();
    bool VerifyNewProgram(const wxString& path) const;
    bool PastDeadline() const;
    bool Cancelled() const;
    // The unpacked program while it is written and verified, before it is staged.
    wxString PartialProgramPath() const;

    Settings m_settings;
    BusyMessage m_busy;
    StartProgram m_start;
    // "scheme://host[:port][/path]" without a trailing "/", from the web server setting.
    std::string m_baseUrl;
    std::chrono::steady_clock::time_point m_deadline;
    const std::atomic<bool>* m_cancel = nullptr;
};
