/*
 * Runs the script commands on one registered folder without a window. runScriptCommand sets up the
 * core's paths, picks the folder from the argument, loads a FolderModel and hands it to the
 * listing of files, the listing of tags, or the editing of tags and descriptions. Every failure
 * becomes one line on err and an exit status through fail. Editing checks each given path against
 * the loaded rows, writes links and documents in one transaction, and only then mirrors attributes
 * onto the files.
 */
#include "app/ScriptCommands.h"

#include "app/AppCore.h"
#include "filelist/FolderModel.h"
#include "platform/PathBytes.h"
#include "search/FileQuery.h"
#include "search/SearchProvider.h"
#include "storage/AppServices.h"
#include "storage/Connection.h"
#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "storage/TagsText.h"
#include "storage/Transaction.h"
#include "tagging/AttributeMirror.h"
#include "tagging/TagResults.h"

#include <wx/filefn.h>
#include <wx/intl.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace {

wxString oneLine(wxString text)
{
    // Line breaks become spaces so each message stays one line on err, and the trailing blanks
    // this can leave are trimmed.
    text.Replace("\n", " ");
    text.Trim();
    return text;
}

int fail(std::FILE* err, int status, const wxString& text)
{
    std::fprintf(err, "kestrelmoor: %s\n", oneLine(text).utf8_str().data());
    return status;
}

// The directory that holds path, with links and ".." resolved; empty when it cannot be
// resolved.
std::string realDirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // The directory is what comes before the last slash: "a/b.txt" gives "a", "b.txt" gives "."
    // and "/b.txt" gives "/" rather than an empty string.
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // realpath with a null buffer allocates its result, hence the free below; it fails, and an
    // empty string comes back, when the directory is missing or cannot be reached.
    char* real = ::realpath(dir.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string out(real);
    std::free(real);
    return out;
}

// The files of the loaded folder that match the query (read and checked by the caller).
int listFiles(const CommandLine& cmd, const FileQuery& query, FolderModel& model, std::FILE* out)
{
    // The desktop indexer's content hits count, as they do in the window.
    SearchResult hits;
    // The search provider is asked only when the query holds indexer text, and only when that
    // provider does not match in memory; it is created and deleted around this one search.
    if (!query.indexerText().empty()) {
        createSearchProvider();
        if (Search* provider = getSearchProvider(); provider && !provider->matchesInMemory())
            hits = provider->search(query.indexerText(), model.folderPath());
        deleteSearchProvider();
    }
    model.setSearch(cmd.query, std::move(hits));
    // With null separation each path ends in a NUL instead of a line end, so names that contain
    // newlines stay unambiguous.
    const char separator = cmd.nullSeparated ? '\0' : '\n';
    const std::string folder = PathBytes::ToBytes(model.folderPath());
    std::string line;
    for (const ListData& row : model.rows()) {
        line.assign(folder);
        const std::string_view held = row.nameBytes();
        // A name made only of ASCII bytes is written as stored; any other goes through row.name()
        // and PathBytes::ToBytes.
        if (std::all_of(held.begin(), held.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; }))
            line.append(held); // ASCII: the file's own bytes
        else
            line.append(PathBytes::ToBytes(row.name()));
        line.push_back(separator);
        std::fwrite(line.data(), 1, line.size(), out);
    }
    // An empty result gives kScriptNoMatch, so a script can tell "nothing matched" apart from a
    // listing with rows.
    return model.rows().empty() ? kScriptNoMatch : kScriptOk;
}

int listTags(FolderModel& model, std::FILE* out)
{
    std::vector<TagDO> tags = TagDAO::findByAll(model.databasePath());
    // Tags are ordered by compareListText on their names; each line holds the name, a tab and the
    // number of files in the loaded folder that carry that tag id.
    std::sort(tags.begin(), tags.end(),
              [](const TagDO& a, const TagDO& b) { return compareListText(a.getName(), b.getName()) < 0; });
    for (const TagDO& tag : tags)
        std::fprintf(out, "%s\t%d\n", tag.getName().utf8_str().data(), model.tagFileCount(tag.getId()));
    return kScriptOk;
}

// --tag, --untag, --describe: every file is checked before anything is written, then one
// transaction, then the files' attributes, as the window writes them.
int editFiles(const CommandLine& cmd, FolderModel& model, const wxString& databasePath, std::FILE* err)
{
    // With a name appended, the folder goes through realDirectoryOf just as each argument does
    // below, so links and ".." on either side still compare equal. An empty result refuses every
    // path.
    const std::string folder = realDirectoryOf(PathBytes::ToBytes(model.folderPath()) + "x");
    std::unordered_map<wxString, int> docOfName;
    for (const ListData& row : model.rows())
        docOfName.emplace(row.name(), row.docId);
    std::vector<int> docIds;
    for (const wxString& path : cmd.paths) {
        const std::string bytes = PathBytes::ToBytes(path);
        const size_t slash = bytes.rfind('/');
        const wxString name = PathBytes::FromBytes(slash == std::string::npos ? bytes : bytes.substr(slash + 1));
        const auto doc = docOfName.find(name);
        // A path is accepted only when its resolved directory is the folder and its last component
        // names a loaded row; the first one that fails returns before the database is opened.
        if (folder.empty() || realDirectoryOf(bytes) != folder || doc == docOfName.end())
            return fail(err, kScriptBadInput,
                        wxString::Format(_("%s is not a file of the folder %s; nothing was changed"), path,
                                         model.folderPath()));
        // A file named twice is edited once, in the order it was first given.
        if (std::find(docIds.begin(), docIds.end(), doc->second) == docIds.end())
            docIds.push_back(doc->second);
    }

    const bool tagging = cmd.script == CommandLine::Script::Tag || cmd.script == CommandLine::Script::Untag;
    // Only tag names are trimmed at both ends; Describe stores scriptText as given.
    const wxString tagName = wxString(cmd.scriptText).Trim(true).Trim(false);
    try {
        Connection c(databasePath, Connection::MustExist);
        wxSQLite3Database& db = c.db();
        {
            // The immediate transaction takes the write lock up front, so all the documents change
            // in one commit.
            Transaction tx(db, Transaction::Immediate);
            int tagId = 0;
            if (tagging) {
                try {
                    tagId = TagDAO::findByName(tagName, db).getId();
                } catch (const DBNotFound&) {
                }
                // Each of these refusals returns before any tag link is written.
                if (tagId == 0 && cmd.script == CommandLine::Script::Untag)
                    return fail(err, kScriptBadInput, wxString::Format(_("there is no tag named %s"), cmd.scriptText));
                if (tagId == 0) {
                    // A new tag follows the rules of the tag dialog.
                    if (tagName.empty())
                        return fail(err, kScriptBadInput, _("the tag name is empty"));
                    if (tagName.Contains(","))
                        return fail(err, kScriptBadInput, _("a tag name cannot hold a \",\""));
                    if (cmd.scriptText.length() > kMaxTagNameLength)
                        return fail(err, kScriptBadInput, tagLengthMessage());
                    // Only Tag reaches this point with a name that has no tag yet; the id it gets
                    // is used for every link below.
                    tagId = tagIdForName(tagName, db);
                }
            }
            for (int docId : docIds) {
                if (cmd.script == CommandLine::Script::Tag) {
                    try {
                        // A file that already carries the tag raises DBDupEntry, which is ignored
                        // so that tagging it again changes nothing.
                        TagDocDAO::insert(TagDocDO(tagId, docId), db);
                    } catch (const DBDupEntry&) {
                        // already carried
                    }
                } else if (cmd.script == CommandLine::Script::Untag) {
                    TagDocDAO::remove(TagDocDO(tagId, docId), db);
                }
                // Each document is read again after its link has changed. Tag and Untag rebuild
                // its tags text from the links with tagsText; Describe sets only the description.
                DocumentDO doc = DocumentDAOBase::findByPrimaryKey(docId, db);
                if (cmd.script == CommandLine::Script::Describe)
                    doc.setDescription(cmd.scriptText);
                else
                    doc.setTags(tagsText(docId, db));
                // A failed update throws, so the commit below is never reached for the batch.
                if (!DocumentDAOBase::update(doc, db))
                    throw DBError("document update failed");
            }
            tx.commit();
        }
        // Attributes are mirrored only after the commit, so the files follow what the database now
        // holds.
        for (int docId : docIds)
            mirrorDocumentAttributes(model.folderPath(), docId, db);
    } catch (const wxSQLite3Exception& e) {
        return fail(err, kScriptFailed, wxString::Format(_("the folder database cannot be written: %s"), e.GetMessage()));
    } catch (const DBError& e) {
        return fail(err, kScriptFailed, wxString::Format(_("the folder database cannot be written: %s"), e.getMessage()));
    } catch (const DBNotFound& e) {
        return fail(err, kScriptFailed, wxString::Format(_("the folder database cannot be written: %s"), e.getMessage()));
    }
    return kScriptOk;
}

} // namespace

int runScriptCommand(const CommandLine& cmd, AppCore& core, std::FILE* out, std::FILE* err)
{
    // A message box would hold a script up: storage's reports are lines on stderr.
    Services::ReportsToStderr toStderr;
    wxString error;
    if (!core.InitPaths(&error))
        return fail(err, kScriptFailed, error);
    core.RegisterFolders();
    const int folderId = core.ChooseFolderId(&cmd.folderArgument);
    // The chosen id must also equal the number read from the argument, so a folder that
    // ChooseFolderId picks for any other reason is refused.
    if (folderId == 0 || folderId != AppCore::ParseLeadingInt(cmd.folderArgument))
        return fail(err, kScriptBadInput, wxString::Format(_("there is no folder with the id %s"), cmd.folderArgument));
    core.SelectFolder(folderId);
    const wxString problem = core.CurrentFolderProblem();
    if (!problem.empty()) {
        // A directory that is away is a folder that is not right; a database that is locked
        // or damaged is a failure of this try.
        const bool away = !wxDirExists(core.GetCurrentFolderPath());
        // For example, a problem reported while the directory exists gives kScriptFailed (1); the
        // same problem with the directory gone gives kScriptBadInput (2).
        return fail(err, away ? kScriptBadInput : kScriptFailed,
                    wxString::Format(_("the folder is not available: %s"), problem));
    }

    try {
        FolderModel model;
        model.setFolderPath(core.GetCurrentFolderPath(), core.GetCurrentDatabasePath());
        auto loadFailure = [&] {
            // This uses the same split as above: a directory that exists but cannot be loaded is a
            // failure, and one that is gone is bad input. The message falls back to the folder
            // path when the model reports no error.
            return fail(err, wxDirExists(core.GetCurrentFolderPath()) ? kScriptFailed : kScriptBadInput,
                        wxString::Format(_("the folder cannot be read: %s"),
                                         model.lastError().empty() ? core.GetCurrentFolderPath() : model.lastError()));
        };
        switch (cmd.script) {
        case CommandLine::Script::List: {
            const FileQuery query = FileQuery::parse(cmd.query);
            if (!query.valid())
                return fail(err, kScriptBadInput, wxString::Format(_("the query cannot be read: %s"), query.error()));
            // Listing writes nothing, and reads of the files only what the query asks about;
            // tags and descriptions are the database's.
            if (!query.needsTypes())
                model.setTypeDescriber(nullptr);
            if (!model.loadForReading(query.needsSizesOrTimes()))
                return loadFailure();
            return listFiles(cmd, query, model, out);
        }
        case CommandLine::Script::Tags:
            if (!model.loadForReading(false))
                return loadFailure();
            return listTags(model, out);
        case CommandLine::Script::Tag:
        case CommandLine::Script::Untag:
        case CommandLine::Script::Describe:
            // The same reading of the folder as the window's: new files get their documents
            // (with the tags their attributes carry), those of files that are gone go.
            if (!model.load(0))
                return loadFailure();
            return editFiles(cmd, model, core.GetCurrentDatabasePath(), err);
        case CommandLine::Script::None:
            break;
        }
    } catch (const DBError& e) {
        return fail(err, kScriptFailed, wxString::Format(_("the folder database cannot be used: %s"), e.getMessage()));
    } catch (const wxSQLite3Exception& e) {
        return fail(err, kScriptFailed, wxString::Format(_("the folder database cannot be used: %s"), e.GetMessage()));
    }
    // Script::None, and any script the switch does not return for, ends as bad input.
    return kScriptBadInput;
}
