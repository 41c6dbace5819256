#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/string.h>

// A minimal HTTP/1.0 server on 127.0.0.1 and a free port, run on its own thread for the life
// of the object (each connection on one more). It answers GET requests from a table of canned
// responses (404 for anything else) and records every request, so tests can tell whether the
// program asked at all. A response can also misbehave: trickle, or never end.
class TestHttpServer
{
public:
    struct Response
    {
        int status = 200;
        std::string body;
        // Announced Content-Length; -1 announces body.size(). A larger value with a shorter
        // body imitates a connection that breaks off.
        long contentLength = -1;
        // Further header lines, "Name: value".
        std::vector<std::string> headers = {};
        // Sends the body one byte at a time with this pause between bytes.
        int trickleMs = 0;
        // Sends the body again and again until the client goes (no Content-Length then).
        bool endless = false;
    };
    struct Request
    {
        std::string path;
        // Header names in lower case.
        std::map<std::string, std::string> headers;
    };

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool ok() const { return m_listen >= 0; }
    unsigned short port() const { return m_port; }
    // Bytes of response bodies sent so far, over all requests.
    unsigned long long bytesSent() const { return m_bytesSent; }

    // "http://127.0.0.1:<port>"
    wxString url() const;

    void set(const std::string& path, const Response& response);
    void set(const std::string& path, const std::string& body) { set(path, Response{200, body, -1}); }
    std::vector<Request> requests() const;
    void clearRequests();

    // A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
    static unsigned short unusedPort();

private:
    void run();
    void serve(int client);

    int m_listen = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<unsigned long long> m_bytesSent{0};
    mutable std::mutex m_mutex;
    std::map<std::string, Response> m_responses;
    std::vector<Request> m_requests;
    std::thread m_thread;
    std::vector<std::thread> m_clients;
};
