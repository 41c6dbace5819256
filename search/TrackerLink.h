#pragma once
// What the parts that talk to the desktop indexer share: a private connection to the file miner that never starts a miner by asking. Built only with
// libtracker-sparql.
#include "platform/GLibPtr.h"

#include <libtracker-sparql/tracker-sparql.h>
#include <wx/string.h>

#include <string>

namespace TrackerLink {

extern const char kMinerBusName[];

std::string toUtf8(const wxString& s);

// The bus the file miner is looked for on; empty when there is none. The session bus is found
// as GLib finds it, except that none is ever launched: without a session there is no indexer.
std::string resolveBusAddress(const wxString& configured);

// A private bus connection and the SPARQL connection to the file miner over it, closed
// together when the link goes.
class MinerLink
{
public:
    MinerLink(const std::string& busAddress, int timeoutMs, GCancellable* cancellable);
    ~MinerLink();
    MinerLink(const MinerLink&) = delete;
    MinerLink& operator=(const MinerLink&) = delete;

    TrackerSparqlConnection* sparql() const { return m_sparql.get(); }

private:
    GLibPtr<GDBusConnection> m_bus;
    GLibPtr<TrackerSparqlConnection> m_sparql;
};

} // namespace TrackerLink
