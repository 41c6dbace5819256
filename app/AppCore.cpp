#include "app/AppCore.h"

#include "app/Updater.h"
#include "filelist/FolderChecks.h"
#include "filelist/TemporaryCopy.h"
#include "platform/PathBytes.h"

#include "storage/AccountDAOBase.h"
#include "storage/AccountDO.h"
#include "storage/AppServices.h"
#include "storage/Bootstrap.h"
#include "storage/Connection.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DatabaseTrouble.h"
#include "storage/PrefDAO.h"
#include "storage/StorageContext.h"
#include "storage/Transaction.h"
#include "storage/Version.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/wxsqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

namespace {

wxString WithoutTrailingSlash(wxString path)
{
    while (path.length() > 1 && path.EndsWith("/"))
        path.RemoveLast();
    return path;
}

} // namespace

wxString AppCore::DefaultDataDirectory()
{
    wxString dir;
    if (wxGetEnv("KESTRELMOOR_DATA_DIR", &dir) && !dir.empty())
        return WithoutTrailingSlash(dir);
    wxString xdg;
    if (wxGetEnv("XDG_DATA_HOME", &xdg) && xdg.StartsWith("/"))
        return WithoutTrailingSlash(xdg) + "/kestrelmoor";
    return wxGetHomeDir() + "/.local/share/kestrelmoor";
}

AppCore::Environment AppCore::DetectEnvironment()
{
    Environment env;
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    env.programDirectory = exe.GetPath();
    env.dataDirectory = DefaultDataDirectory();
    env.documentsDirectory = WithoutTrailingSlash(wxStandardPaths::Get().GetDocumentsDir());
    return env;
}

AppCore::AppCore(Environment env) : m_env(std::move(env)) {}

bool AppCore::InitPaths(wxString* error)
{
    const wxString& dataDir = m_env.dataDirectory;
    wxLogNull quiet; // failures are reported below in one message of our own
    if (!wxFileName::DirExists(dataDir) && !wxFileName::Mkdir(dataDir, 0700, wxPATH_MKDIR_FULL)) {
        *error = wxString::Format(_("Kestrelmoor cannot create its data directory\n%s\n%s"),
                                  dataDir, wxString(std::strerror(errno)));
        return false;
    }
    if (!wxFileName::IsDirWritable(dataDir)) {
        *error = wxString::Format(_("Kestrelmoor cannot write to its data directory\n%s"), dataDir);
        return false;
    }

    m_appDatabasePath = dataDir + "/app.dat";
    StorageContext::setAppDatabasePath(m_appDatabasePath);

    // app.dat lists the folders: without it there is nothing to open. Whatever is wrong with
    // it, it is left exactly as it is and the user is told which file and what to do.
    if (looksLikeForeignFile(m_appDatabasePath)) {
        *error = describeTrouble(DatabaseTrouble::Broken, m_appDatabasePath);
        return false;
    }

    bool created = false;
    try {
        Services::HoldProblemReports hold; // told below, once
        created = checkAppDatabase(m_appDatabasePath);
    } catch (const wxSQLite3Exception& e) {
        *error = AppDatabaseError(e);
        return false;
    } catch (const DBError& e) {
        // Raising the version row failed (read-only, full disk).
        *error = wxString::Format(_("Kestrelmoor cannot update its database \"%s\".\n\n%s"), m_appDatabasePath,
                                  e.getMessage());
        return false;
    }

    if (created)
        return FindOrCreateBaseDirectory(error);

    try {
        Connection conn(m_appDatabasePath);
        m_baseDirectory = PrefDAO::findByPrimaryKey("baseDirectory", conn.db()).getValue();
    } catch (const DBNotFound&) {
        // An earlier first start stopped before it stored the base directory.
        return FindOrCreateBaseDirectory(error);
    } catch (const wxSQLite3Exception& e) {
        *error = AppDatabaseError(e);
        return false;
    }
    if (!m_baseDirectory.empty() && !m_baseDirectory.EndsWith("/"))
        m_baseDirectory += "/";
    try {
        FollowMovedBaseDirectory();
    } catch (const wxSQLite3Exception& e) {
        *error = AppDatabaseError(e);
        return false;
    } catch (const DBError&) {
        // Not stored (shown by the data layer): this run uses it all the same.
    }
    return true;
}

wxString AppCore::AppDatabaseError(const wxSQLite3Exception& e) const
{
    const DatabaseTrouble trouble = classifyFailure(e, m_appDatabasePath);
    if (trouble == DatabaseTrouble::Busy)
        return wxString::Format(_("The database \"%s\" is locked by another program, so Kestrelmoor cannot "
                                "start.\n\nClose the other program (or wait until it has finished) and start "
                                "Kestrelmoor again."),
                                m_appDatabasePath);
    if (trouble == DatabaseTrouble::None)
        return wxString::Format(_("Kestrelmoor cannot open its database \"%s\".\n\n%s"), m_appDatabasePath,
                                e.GetMessage());
    return describeTrouble(trouble, m_appDatabasePath, e.GetMessage());
}

bool AppCore::FindOrCreateBaseDirectory(wxString* error)
{
    // A new app.dat beside folder databases means the old one was lost: its folders are
    // still there and are registered again, rather than left behind for a new base directory.
    wxString found = FindExistingBaseDirectory(m_env.documentsDirectory, m_env.dataDirectory);
    // A new data directory beside restored documents: the folders are there, and their files
    // carry their tags, which the first load of each folder takes back.
    if (found.empty())
        found = FindBaseDirectoryWithFolders(m_env.documentsDirectory);
    if (found.empty())
        return CreateBaseDirectory(error);
    m_baseDirectory = found + "/";
    StoreBaseDirectory();
    return true;
}

void AppCore::StoreBaseDirectory()
{
    Connection conn(m_appDatabasePath);
    PrefDAO::setValue("baseDirectory", m_baseDirectory, conn.db());
}

bool AppCore::CreateBaseDirectory(wxString* error)
{
    const wxString dir = NextFreeBaseDirectory(m_env.documentsDirectory);
    wxLogNull quiet;
    const bool ok = wxFileName::Mkdir(dir, 0777);
    m_baseDirectory = dir + "/";
    StoreBaseDirectory();
    if (!ok)
        *error = wxString::Format(_("Kestrelmoor cannot create the directory for its folders\n%s"), dir);
    return ok;
}

wxString AppCore::NextFreeBaseDirectory(const wxString& documentsDirectory)
{
    const wxString stem = WithoutTrailingSlash(documentsDirectory) + "/kestrelmoor";
    wxString candidate = stem;
    // Skip files as well as directories of that name: mkdir would fail on either.
    for (int n = 1; wxFileName::Exists(candidate, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW); ++n)
        candidate = wxString::Format("%s%d", stem, n);
    return candidate;
}

namespace {

// The base directories a first start may have made under the documents directory, in the
// order it tries them: kestrelmoor, kestrelmoor1, kestrelmoor2, ...
std::vector<wxString> BaseDirectoryCandidates(const wxString& documentsDirectory)
{
    const wxString documents = WithoutTrailingSlash(documentsDirectory);
    std::vector<std::pair<long, wxString>> candidates;
    {
        wxLogNull quiet;
        wxDir docs(documents);
        wxString name;
        if (docs.IsOpened()) {
            for (bool more = docs.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = docs.GetNext(&name)) {
                if (!name.StartsWith("kestrelmoor"))
                    continue;
                const wxString digits = name.Mid(11);
                long n = 0;
                if (digits.empty())
                    candidates.emplace_back(0, name);
                else if (digits[0] != '0' && digits.ToLong(&n) && n > 0 && wxString::Format("%ld", n) == digits)
                    candidates.emplace_back(n, name);
            }
        }
    }
    std::sort(candidates.begin(), candidates.end());
    std::vector<wxString> paths;
    for (const auto& candidate : candidates)
        paths.push_back(documents + "/" + candidate.second);
    return paths;
}

// The directories directly under dir that RegisterFolders would register.
std::vector<wxString> FolderDirectoriesIn(const wxString& dir)
{
    std::vector<wxString> names;
    wxLogNull quiet;
    wxDir d(dir);
    wxString name;
    if (d.IsOpened())
        for (bool more = d.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = d.GetNext(&name))
            if (PathBytes::RoundTrips(name))
                names.push_back(name);
    return names;
}

wxString RealPath(const wxString& path)
{
    char* real = ::realpath(path.fn_str(), nullptr);
    if (!real)
        return WithoutTrailingSlash(path);
    const wxString result = PathBytes::FromBytes(real);
    std::free(real);
    return result;
}

// Whether path lies inside directory (both without a trailing "/"), links resolved.
bool IsInside(const wxString& path, const wxString& directory)
{
    const auto inside = [](const wxString& p, const wxString& d) {
        return p.StartsWith(d == "/" ? d : d + "/");
    };
    return inside(path, directory) || inside(RealPath(path), RealPath(directory));
}

} // namespace

wxString AppCore::FindExistingBaseDirectory(const wxString& documentsDirectory, const wxString& dataDirectory)
{
    std::set<wxString> folderNames;
    {
        wxLogNull quiet;
        wxDir data(dataDirectory);
        wxString file;
        if (data.IsOpened())
            for (bool more = data.GetFirst(&file, "*.db", wxDIR_FILES | wxDIR_HIDDEN); more; more = data.GetNext(&file))
                if (file.length() > 3)
                    folderNames.insert(file.Left(file.length() - 3));
    }
    if (folderNames.empty())
        return wxString();
    for (const wxString& path : BaseDirectoryCandidates(documentsDirectory))
        for (const wxString& name : FolderDirectoriesIn(path))
            if (folderNames.count(name))
                return path;
    return wxString();
}

wxString AppCore::FindBaseDirectoryWithFolders(const wxString& documentsDirectory)
{
    for (const wxString& path : BaseDirectoryCandidates(documentsDirectory))
        if (!FolderDirectoriesIn(path).empty())
            return path;
    return wxString();
}

bool AppCore::FollowMovedBaseDirectory()
{
    const wxString documents = WithoutTrailingSlash(m_env.documentsDirectory);
    const wxString stored = WithoutTrailingSlash(m_baseDirectory);
    if (documents.empty() || stored.empty() || stored == "/" || IsInside(stored, documents))
        return false;
    const wxString candidate = (documents == "/" ? wxString() : documents) + "/" + stored.AfterLast('/');
    if (candidate == stored || RealPath(candidate) == RealPath(stored) || !wxFileName::DirExists(candidate))
        return false;
    // The same name alone is not enough: it must hold folders of ours.
    bool holdsFolders = false;
    for (const AccountDO& folder : AccountDAOBase::findAll(m_appDatabasePath))
        if (wxFileName::DirExists(candidate + "/" + folder.getName()))
            holdsFolders = true;
    if (!holdsFolders)
        return false;
    m_baseDirectory = candidate + "/";
    StoreBaseDirectory();
    m_baseDirectoryNotice = wxString::Format(_("Your Kestrelmoor folders were kept in\n%s\nwhich is not in your "
                                             "documents directory. They are now taken from\n%s"),
                                             stored, candidate);
    return true;
}

void AppCore::RegisterFolders()
{
    wxDir dir(m_baseDirectory);
    if (!dir.IsOpened())
        return;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&name)) {
        // A directory whose name does not read back as the same bytes would be reached
        // under another path; it is left alone.
        if (!PathBytes::RoundTrips(name))
            continue;
        try {
            AccountDAOBase::findByName(name, m_appDatabasePath);
        } catch (const DBNotFound&) {
            AddFolder(name, 0, 0);
        }
    }
}

int AppCore::ChooseFolderId(const wxString* argument) const
{
    if (argument) {
        const int id = ParseLeadingInt(*argument);
        try {
            AccountDAOBase::findByPrimaryKey(id, m_appDatabasePath);
            return id;
        } catch (const DBNotFound&) {
            // No such folder (a launcher of a folder made by another installation):
            // open the first one instead.
        }
    }
    const std::vector<AccountDO> folders = AccountDAOBase::findAll(m_appDatabasePath);
    return folders.empty() ? 0 : folders.front().getId();
}

int AppCore::AddFolder(const wxString& name, int width, int height)
{
    if (!m_baseDirectory.empty()) {
        const wxString dir = m_baseDirectory + name;
        wxLogNull quiet; // a directory that cannot be made shows the folder as unavailable
        if (!wxFileName::Exists(dir, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            wxFileName::Mkdir(dir, 0777); // one level: never the base directory on an absent drive
    }
    bool recorded = true;
    try {
        AccountDAOBase::findByName(name, m_appDatabasePath);
    } catch (const DBNotFound&) {
        recorded = false;
    }
    if (!recorded)
        keepRowsOfExistingDatabase(m_env.dataDirectory + "/" + name + ".db");

    AccountDO folder;
    folder.setName(name);
    folder.setEmailPop(wxEmptyString);
    folder.setWidth(width);
    folder.setHeight(height);
    AccountDAOBase::insert(folder, m_appDatabasePath);
    return folder.getId();
}

bool AppCore::SelectFolder(int folderId)
{
    const AccountDO folder = AccountDAOBase::findByPrimaryKey(folderId, m_appDatabasePath);
    m_currentFolderId = folderId;
    m_currentFolderName = folder.getName();
    m_currentFolderPath = (m_baseDirectory.empty() ? m_currentFolderName : m_baseDirectory + m_currentFolderName) + "/";
    m_currentDatabasePath = m_env.dataDirectory + "/" + m_currentFolderName + ".db";
    TemporaryCopy::RemoveAbandonedSoon(m_currentFolderPath);
    CheckFolderDatabase();
    return false;
}

void AppCore::CheckFolderDatabase()
{
    const wxString& path = m_currentDatabasePath;
    // Looked at anew: the user may have put it right since.
    StorageContext::clearDatabaseProblem(path);
    // The main window says it once, together with what it means for the folder.
    Services::HoldProblemReports hold;
    DatabaseTrouble trouble = DatabaseTrouble::None;
    wxString detail;
    if (looksLikeForeignFile(path)) {
        trouble = DatabaseTrouble::Broken;
    } else {
        try {
            checkFolderDatabase(path);
            trouble = probeDatabase(path, true, &detail);
        } catch (const wxSQLite3Exception& e) {
            detail = e.GetMessage();
            trouble = classifyFailure(e, path);
            if (trouble == DatabaseTrouble::None)
                trouble = DatabaseTrouble::Broken;
        } catch (const DBError& e) {
            // Raising its version failed: the data layer has recorded why when it was the file.
            if (!StorageContext::databaseProblem(path).empty())
                return;
            detail = e.getMessage();
            trouble = DatabaseTrouble::Unreachable;
        }
    }
    if (trouble == DatabaseTrouble::Busy)
        StorageContext::noteBusy(path); // the panes' lookups must not wait for it again
    if (trouble != DatabaseTrouble::None)
        StorageContext::setDatabaseProblem(path, describeTrouble(trouble, path, detail), isTransient(trouble));
}

wxString AppCore::CurrentFolderProblem() const
{
    if (m_currentFolderPath.empty())
        return wxString();
    return folderUnavailableReason(m_currentFolderPath, m_currentDatabasePath);
}

FolderContext AppCore::GetFolderContext() const
{
    FolderContext context;
    context.folderId = m_currentFolderId;
    context.folderName = m_currentFolderName;
    context.folderPath = m_currentFolderPath;
    context.databasePath = m_currentDatabasePath;
    context.appDatabasePath = m_appDatabasePath;
    context.baseDirectory = m_baseDirectory;
    context.dataDirectory = m_env.dataDirectory;
    context.previewExclusions = m_previewExclusions;
    return context;
}

void AppCore::LoadPreviewExclusions()
{
    Connection conn(m_appDatabasePath);
    try {
        m_previewExclusions = ParseExclusions(PrefDAO::findByPrimaryKey("exclude", conn.db()).getValue());
    } catch (const DBNotFound&) {
        PrefDAO::insert(PrefDO("exclude", "exe"), conn.db());
        m_previewExclusions.clear();
    }
}

wxString AppCore::GetPreviewExclusionText() const
{
    Connection conn(m_appDatabasePath);
    try {
        return PrefDAO::findByPrimaryKey("exclude", conn.db()).getValue();
    } catch (const DBNotFound&) {
        PrefDAO::insert(PrefDO("exclude", "exe"), conn.db());
        return wxEmptyString;
    }
}

void AppCore::SetPreviewExclusionText(const wxString& text)
{
    {
        Connection conn(m_appDatabasePath);
        PrefDAO::setValue("exclude", text, conn.db());
    }
    m_previewExclusions = ParseExclusions(text);
}

wxString AppCore::GetWebServer() const
{
    Connection conn(m_appDatabasePath);
    wxString server = Updater::ReadSource(conn.db()).webServer;
    while (server.EndsWith("/"))
        server.RemoveLast();
    return server;
}

wxString AppCore::VersionText()
{
    const wxString digits = wxString::Format("%d", versionNumber);
    return digits.Left(digits.length() - 2) + "." + digits.Right(2);
}

std::set<wxString> AppCore::ParseExclusions(const wxString& text)
{
    // "exe, html" means exe and html: blanks around the commas are not part of an extension,
    // and an empty piece excludes nothing.
    std::set<wxString> pieces;
    wxStringTokenizer pieceList(text, ",", wxTOKEN_RET_EMPTY_ALL);
    while (pieceList.HasMoreTokens()) {
        wxString piece = pieceList.GetNextToken();
        piece.Trim(true);
        piece.Trim(false);
        if (!piece.empty())
            pieces.insert(piece);
    }
    return pieces;
}

int AppCore::ParseLeadingInt(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    errno = 0;
    const long value = std::strtol(utf8.data(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

WindowGeometry ComputeWindowGeometry(const AccountDO& folder, const ScreenArea& area)
{
    WindowGeometry g;
    g.width = folder.getWidth() != 0 ? folder.getWidth() : 800;
    g.height = folder.getHeight() != 0 ? folder.getHeight() : 570;
    if (folder.getPosX() != 0) {
        g.x = folder.getPosX();
        g.y = folder.getPosY();
    }
    const bool inside = g.x >= area.x && g.x < area.x + area.width && g.y >= area.y && g.y < area.y + area.height;
    g.defaultPosition = !inside;
    // Saved on a larger screen or at another scale, the window must still fit this one:
    // never larger than the work area, and moved back so that its far edges stay on it.
    if (area.width > 0 && area.height > 0) {
        g.width = std::min(g.width, area.width);
        g.height = std::min(g.height, area.height);
        if (!g.defaultPosition) {
            g.x = std::max(area.x, std::min(g.x, area.x + area.width - g.width));
            g.y = std::max(area.y, std::min(g.y, area.y + area.height - g.height));
        }
    }
    return g;
}

bool AppCore::SaveWindowGeometry(const WindowGeometry& g)
{
    Services::ReportsToStderr quiet;
    try {
        Connection c(m_appDatabasePath, Connection::MustExist);
        Transaction t(c.db(), Transaction::Immediate);
        AccountDO folder = AccountDAOBase::findByPrimaryKey(m_currentFolderId, c.db());
        if (folder.getId() != m_currentFolderId)
            return false; // the lookup has said why
        if (g.positionKnown) {
            folder.setPosX(g.x);
            folder.setPosY(g.y);
        }
        folder.setWidth(g.width);
        folder.setHeight(g.height);
        AccountDAOBase::update(folder, c.db());
        t.commit();
        return true;
    } catch (const wxSQLite3Exception& e) {
        std::fprintf(stderr, "Kestrelmoor: the window position could not be saved in %s: %s\n",
                     m_appDatabasePath.utf8_str().data(), e.GetMessage().utf8_str().data());
    } catch (const DBError&) {
        // Said on stderr by the data layer.
    } catch (const DBNotFound&) {
        // The folder was removed meanwhile: nothing to keep a place for.
    }
    return false;
}
