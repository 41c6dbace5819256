#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The self-update's one way onto the network: a GET over http or https (libcurl, the system's
// certificate store, proxies from the usual environment variables) that is bounded in time
// and in size. A redirect is followed only to the same host and never from https down to
// plain http, so a hijacked path cannot send the program to someone else's server.
class UpdaterHttp
{
public:
    using Clock = std::chrono::steady_clock;

    struct Request
    {
        std::string url;
        // Extra header lines, "Name: value".
        std::vector<std::string> headers;
        std::string userAgent;
        // Everything, redirects included, ends by then.
        Clock::time_point deadline;
        // Set from another thread, stops the transfer within about a second (Failed).
        const std::atomic<bool>* cancel = nullptr;
        // A body longer than this is refused (TooLarge) and the transfer stops there...
        uint64_t maxBytes = 0;
        // ...unless only its start is wanted: then the first maxBytes are kept and it is Ok.
        bool keepStart = false;
    };

    enum class Result
    {
        Ok,        // a success status and every byte of the body went to the sink
        Failed,    // no connection, an error status, a refused redirect, a broken-off body,
                   // the deadline, or the sink returned false
        TooLarge,  // the body would have passed maxBytes
    };

    // Hands the body to the sink piece by piece as it arrives; a sink that returns false
    // stops the transfer. Nothing of an error or redirect response reaches the sink.
    using Sink = std::function<bool(const char* data, size_t size)>;

    static Result Get(const Request& request, const Sink& sink);

    // Whether a redirect from `from` to `to` may be followed.
    static bool RedirectAllowed(const std::string& from, const std::string& to);
};
