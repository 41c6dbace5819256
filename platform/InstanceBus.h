#pragma once
// One running program per data directory, found on the session D-Bus under a well-known name
// derived from that directory: a later start hands its request to the running program and
// ends instead of opening a second main window.
#include <wx/string.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

struct InstanceRequest
{
    std::vector<wxString> arguments;       // command-line arguments, paths made absolute
    std::map<wxString, wxString> options;  // what the starting process saw (keys held, ...)
};

class InstanceBus
{
public:
    enum class SendResult
    {
        Delivered,  // the running program took the request
        NoInstance, // nobody holds the name
        Failed,     // no bus, or the running program did not answer; *error says why
    };
    enum class OwnResult
    {
        Owned, // requests now arrive at the handler from the main loop
        Taken, // another program holds the name
        Failed,
    };
    using Handler = std::function<void(const InstanceRequest&)>;

    // "io.github.kestrelmoor.Kestrelmoor.Instance" + a hash of the directory's canonical path.
    static wxString BusName(const wxString& dataDirectory);

    // Connects to the session bus; without one, IsConnected() is false and everything else
    // fails quietly, so the program runs on its own as it would anyway.
    explicit InstanceBus(const wxString& dataDirectory);
    ~InstanceBus();
    InstanceBus(const InstanceBus&) = delete;
    InstanceBus& operator=(const InstanceBus&) = delete;

    bool IsConnected() const;
    const wxString& GetBusName() const { return m_busName; }

    // Hands the request to the program holding the name; waits for its answer (which comes
    // at once: it only queues the request).
    SendResult Send(const InstanceRequest& request, wxString* error);

    // Takes the name; from then on requests are passed to handler, on the GUI thread, as the
    // main loop runs. The name goes with the object (or with the process).
    OwnResult Own(Handler handler, wxString* error);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    wxString m_busName;
};
