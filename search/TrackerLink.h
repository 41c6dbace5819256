#pragma once
// What the parts that talk to the desktop indexer share: a counted GObject reference and a
// private connection to the file miner that never starts a miner by asking. Built only with
// libtracker-sparql.
#include <libtracker-sparql/tracker-sparql.h>
#include <wx/string.h>

#include <string>
#include <utility>

namespace TrackerLink {

extern const char kMinerBusName[];

std::string toUtf8(const wxString& s);

// A counted reference to a GObject, so that work handed to another thread keeps what it uses
// alive for as long as it runs.
template <class T>
class Ref
{
public:
    Ref() = default;
    explicit Ref(T* adopted) : m_p(adopted) {}
    Ref(const Ref& o) : m_p(o.m_p ? static_cast<T*>(g_object_ref(o.m_p)) : nullptr) {}
    Ref(Ref&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    Ref& operator=(Ref o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~Ref()
    {
        if (m_p)
            g_object_unref(m_p);
    }
    static Ref share(T* p) { return Ref(p ? static_cast<T*>(g_object_ref(p)) : nullptr); }
    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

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
    Ref<GDBusConnection> m_bus;
    Ref<TrackerSparqlConnection> m_sparql;
};

} // namespace TrackerLink
