#include "search/TrackerTags.h"

#if KM_HAVE_TRACKER
#include "search/TrackerLink.h"

#include <set>
#include <string>

using namespace TrackerLink;

namespace {

const char kTagPrefix[] = "urn:kestrelmoor:tag:";
const int kTimeoutMs = 5000;
// Files per update, so that one update stays small for the miner.
const size_t kFilesPerUpdate = 200;

// The indexed files directly in the folder (the prefix is the folder's URL ending with "/";
// a URL with another "/" after it is in a subfolder), with the tags of ours each carries. The
// prefix is a bound value of a prepared statement.
const char kFolderQuery[] =
    "SELECT ?f ?t WHERE { GRAPH tracker:FileSystem { ?f nie:url ?url . "
    "FILTER(STRSTARTS(?url, ~prefix) && !CONTAINS(SUBSTR(?url, STRLEN(~prefix) + 1), \"/\")) "
    "OPTIONAL { ?f nao:hasTag ?t . FILTER(STRSTARTS(STR(?t), \"urn:kestrelmoor:tag:\")) } } }";

// Tags of ours that no file carries any more.
const char kDropUnusedTags[] =
    "DELETE { GRAPH tracker:FileSystem { ?t a rdfs:Resource } } WHERE { GRAPH tracker:FileSystem { "
    "?t a nao:Tag . FILTER(STRSTARTS(STR(?t), \"urn:kestrelmoor:tag:\")) "
    "FILTER NOT EXISTS { ?f nao:hasTag ?t } } }";

// An IRI from the store goes between < and > in an update only when it holds none of the
// characters that could end it or that an IRI may not hold.
bool plainIri(const std::string& iri)
{
    if (iri.empty())
        return false;
    for (unsigned char c : iri)
        if (c <= 0x20 || std::string("<>\"{}|^`\\").find(char(c)) != std::string::npos)
            return false;
    return true;
}

std::string fileUrl(const wxString& path)
{
    g_autofree char* uri = g_filename_to_uri(toUtf8(path).c_str(), nullptr, nullptr);
    return uri ? std::string(uri) : std::string();
}

std::string tagIri(const wxString& name)
{
    g_autofree char* escaped = g_uri_escape_string(toUtf8(name).c_str(), nullptr, FALSE);
    return std::string(kTagPrefix) + escaped;
}

std::string literal(const wxString& text)
{
    g_autofree char* escaped = tracker_sparql_escape_string(toUtf8(text).c_str());
    return std::string("\"") + escaped + "\"";
}

// The update that gives one file exactly the tags of ours in `names`.
std::string fileUpdate(const std::string& file, const std::vector<wxString>& names)
{
    std::string u = "DELETE { GRAPH tracker:FileSystem { <" + file + "> nao:hasTag ?t } } WHERE { "
                    "GRAPH tracker:FileSystem { <" + file + "> nao:hasTag ?t . "
                    "FILTER(STRSTARTS(STR(?t), \"" + kTagPrefix + "\")) } }\n";
    if (names.empty())
        return u;
    u += "INSERT DATA { GRAPH tracker:FileSystem { ";
    for (const wxString& name : names) {
        const std::string tag = tagIri(name);
        u += "<" + tag + "> a nao:Tag ; nao:prefLabel " + literal(name) + " . ";
        u += "<" + file + "> nao:hasTag <" + tag + "> . ";
    }
    return u + "} }\n";
}

} // namespace

struct TrackerTags::Impl
{
    std::string busAddress;
    GLibPtr<GCancellable> cancellable{g_cancellable_new()};

    Outcome sync(TrackerSparqlConnection* sparql, const wxString& folderPath,
                 const std::map<wxString, std::vector<wxString>>& tags);
};

TrackerTags::Outcome TrackerTags::Impl::sync(TrackerSparqlConnection* sparql, const wxString& folderPath,
                                             const std::map<wxString, std::vector<wxString>>& tags)
{
    if (!sparql)
        return Outcome::NoIndexer;
    GCancellable* c = cancellable.get();
    std::string prefix = fileUrl(folderPath);
    if (prefix.empty())
        return Outcome::NoIndexer;
    if (prefix.back() != '/')
        prefix += '/';

    g_autoptr(GError) error = nullptr;
    g_autoptr(TrackerSparqlStatement) stmt =
        tracker_sparql_connection_query_statement(sparql, kFolderQuery, c, &error);
    if (!stmt)
        return Outcome::NoIndexer;
    tracker_sparql_statement_bind_string(stmt, "prefix", prefix.c_str());
    g_autoptr(TrackerSparqlCursor) cursor = tracker_sparql_statement_execute(stmt, c, &error);
    if (!cursor)
        return Outcome::NoIndexer;
    // The indexed files by their resource, with the tags of ours the store has for each.
    std::map<std::string, std::set<std::string>> known;
    while (tracker_sparql_cursor_next(cursor, c, &error)) {
        const gchar* file = tracker_sparql_cursor_get_string(cursor, 0, nullptr);
        if (!file)
            continue;
        std::set<std::string>& has = known[file];
        if (const gchar* tag = tracker_sparql_cursor_get_string(cursor, 1, nullptr))
            has.insert(tag);
    }
    if (error)
        return Outcome::NoIndexer;

    Outcome outcome = Outcome::Done;
    std::string update;
    size_t inUpdate = 0;
    auto send = [&]() {
        if (update.empty())
            return true;
        g_autoptr(GError) e = nullptr;
        tracker_sparql_connection_update(sparql, update.c_str(), c, &e);
        update.clear();
        inUpdate = 0;
        return e == nullptr;
    };
    std::set<std::string> told;
    for (const auto& [name, names] : tags) {
        const std::string file = fileUrl(folderPath + name);
        auto it = known.find(file);
        if (it == known.end()) {
            if (!names.empty())
                outcome = Outcome::NotAllIndexed;
            continue;
        }
        told.insert(file);
        std::set<std::string> wanted;
        for (const wxString& n : names)
            wanted.insert(tagIri(n));
        if (wanted == it->second || !plainIri(file))
            continue;
        update += fileUpdate(file, names);
        if (++inUpdate >= kFilesPerUpdate && !send())
            return Outcome::NoIndexer;
    }
    // Files that carry tags of ours the folder no longer gives them.
    for (const auto& [file, has] : known) {
        if (has.empty() || told.count(file) || !plainIri(file))
            continue;
        update += fileUpdate(file, {});
        if (++inUpdate >= kFilesPerUpdate && !send())
            return Outcome::NoIndexer;
    }
    if (!send())
        return Outcome::NoIndexer;
    update = kDropUnusedTags;
    if (!send())
        return Outcome::NoIndexer;
    return outcome;
}

TrackerTags::TrackerTags(const wxString& busAddress) : m_impl(new Impl)
{
    m_impl->busAddress = resolveBusAddress(busAddress);
}

TrackerTags::Outcome TrackerTags::syncFolder(const wxString& folderPath,
                                             const std::map<wxString, std::vector<wxString>>& tags)
{
    if (!folderPath.StartsWith("/") || !folderPath.EndsWith("/") || g_cancellable_is_cancelled(m_impl->cancellable.get()))
        return Outcome::NoIndexer;
    MinerLink link(m_impl->busAddress, kTimeoutMs, m_impl->cancellable.get());
    return m_impl->sync(link.sparql(), folderPath, tags);
}

bool TrackerTags::indexerRuns()
{
    MinerLink link(m_impl->busAddress, kTimeoutMs, m_impl->cancellable.get());
    return link.sparql() != nullptr;
}

void TrackerTags::cancel()
{
    g_cancellable_cancel(m_impl->cancellable.get());
}

wxString TrackerTags::tagUri(const wxString& name)
{
    return wxString::FromUTF8(tagIri(name));
}

#else // built without libtracker-sparql: there is never an indexer

struct TrackerTags::Impl
{
};

TrackerTags::TrackerTags(const wxString&) : m_impl(new Impl) {}

TrackerTags::Outcome TrackerTags::syncFolder(const wxString&, const std::map<wxString, std::vector<wxString>>&)
{
    return Outcome::NoIndexer;
}

bool TrackerTags::indexerRuns()
{
    return false;
}

void TrackerTags::cancel() {}

wxString TrackerTags::tagUri(const wxString& name)
{
    return "urn:kestrelmoor:tag:" + name;
}

#endif

TrackerTags::TrackerTags() : TrackerTags(wxString()) {}

TrackerTags::~TrackerTags() = default;
