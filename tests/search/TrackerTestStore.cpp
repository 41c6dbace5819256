/*
 * Builds an in-memory Tracker SPARQL store and fills it with file resources shaped the way the
 * file miner writes them, for search tests. The constructor loads either the Nepomuk ontology or
 * the .ontology files of a given directory. The connection is kept untyped so the header names no
 * Tracker type; add() casts it back, queues one resource per file in a single batch, and writes
 * them all in one execution. When the connection could not be made, add() returns false.
 */
#include "TrackerTestStore.h"

#include <libtracker-sparql/tracker-sparql.h>

#include <cstdio>

TrackerTestStore::TrackerTestStore(const wxString& ontologyDir)
{
    g_autoptr(GError) error = nullptr;
    // An empty directory name selects the Nepomuk ontology that ships with the library.
    g_autoptr(GFile) ontology = ontologyDir.empty()
                                    ? tracker_sparql_get_ontology_nepomuk()
                                    : g_file_new_for_path(ontologyDir.utf8_str());
    m_connection = tracker_sparql_connection_new(TRACKER_SPARQL_CONNECTION_FLAGS_NONE, nullptr,
                                                 ontology, nullptr, &error);
    // On failure the connection stays null; add() then returns false.
    if (!m_connection)
        std::fprintf(stderr, "in-memory Tracker store: %s\n", error->message);
}

TrackerTestStore::~TrackerTestStore()
{
    if (m_connection)
        g_object_unref(m_connection);
}

bool TrackerTestStore::add(const std::vector<File>& files)
{
    auto* connection = static_cast<TrackerSparqlConnection*>(m_connection);
    if (!connection)
        return false;
    g_autoptr(TrackerBatch) batch = tracker_sparql_connection_create_batch(connection);
    std::vector<TrackerResource*> resources;
    // Counts every file, with or without content, so each content resource gets a distinct urn.
    // The third file in the list gets urn:test:content:2 even if the first had no content.
    int n = 0;
    for (const File& file : files) {
        g_autoptr(GError) error = nullptr;
        g_autofree char* url = g_filename_to_uri(file.path.utf8_str(), nullptr, &error);
        if (!url) {
            std::fprintf(stderr, "file URL for %s: %s\n", file.path.utf8_str().data(),
                         error->message);
            return false;
        }
        g_autofree char* name = g_path_get_basename(file.path.utf8_str());
        TrackerResource* f = tracker_resource_new(url);
        tracker_resource_set_uri(f, "rdf:type", "nfo:FileDataObject");
        tracker_resource_set_string(f, "nie:url", url);
        tracker_resource_set_string(f, "nfo:fileName", name);
        // What goes into the batch: the file itself, or the document resource that reaches the
        // file through nie:isStoredAs.
        TrackerResource* top = f;
        if (!file.content.empty()) {
            g_autofree char* id = g_strdup_printf("urn:test:content:%d", n);
            top = tracker_resource_new(id);
            tracker_resource_set_uri(top, "rdf:type", "nfo:PlainTextDocument");
            tracker_resource_set_relation(top, "nie:isStoredAs", f);
            tracker_resource_set_string(top, "nie:plainTextContent", file.content.utf8_str());
            g_object_unref(f);
        }
        tracker_batch_add_resource(batch, nullptr, top);
        resources.push_back(top);
        ++n;
    }
    g_autoptr(GError) error = nullptr;
    // Nothing is written until this call; one refused resource makes the whole batch, and the
    // result, fail.
    const bool ok = tracker_batch_execute(batch, nullptr, &error);
    if (!ok)
        std::fprintf(stderr, "filling the Tracker store: %s\n", error->message);
    // Releases the queued resources only after the batch has run.
    for (TrackerResource* r : resources)
        g_object_unref(r);
    return ok;
}
