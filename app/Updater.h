#pragma once
#include <wx/datetime.h>
#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

class wxSQLite3Database;

// The once-a-day self-update. At the first start of a day it asks the maker's web server for
// the newest version number; when that is above `versionNumber` it downloads the archive with
// the new executable, installs it in place of the running program only if it carries a valid
// signature of the maker's key for a version above the running one, starts it with the
// arguments this run had, and tells the caller to end.
//
// The whole check, from the version request to the installed file, ends by one deadline, and
// the download and every unpacked entry stay under a size cap, so a slow, endless or
// malicious server can neither hold up the start-up nor fill the disk. Whatever a failed or
// refused attempt wrote is removed.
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
    // away. May be empty.
    using BusyMessage = std::function<void(const wxString& text)>;
    // Starts the installed program (full path) with the arguments without waiting for it;
    // false when it could not be started. Empty means StartDetached.
    using StartProgram = std::function<bool(const wxString& path, const std::vector<wxString>& args)>;

    static const wxString BusyText;

    Updater(Settings settings, BusyMessage busy = {}, StartProgram start = {});

    // True when a new executable has been installed and started: the caller then ends the
    // program. False in every other case, start-up goes on; failures stay silent.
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
    struct Source
    {
        wxString webServer;
        wxString publicKey;
    };
    static Source ReadSource(wxSQLite3Database& appDb);

    // Starts a program with the arguments in its own process group so that it outlives this one.
    static bool StartDetached(const wxString& path, const std::vector<wxString>& args = {});

private:
    wxDateTime Today() const;
    bool ReadLatestVersion(long& version);
    void RememberToday();
    bool DownloadAndInstall();
    bool DownloadArchive();
    bool ExtractArchive();
    bool InstallNewProgram();
    bool PastDeadline() const;

    Settings m_settings;
    BusyMessage m_busy;
    StartProgram m_start;
    // "scheme://host[:port][/path]" without a trailing "/", from the web server setting.
    std::string m_baseUrl;
    std::chrono::steady_clock::time_point m_deadline;
};
