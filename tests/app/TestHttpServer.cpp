/*
 * Runs a loopback HTTP server for tests. The constructor binds a port the kernel chooses and
 * starts run() on a thread; run() accepts connections and gives each one its own thread running
 * serve(). serve() reads the request head and records the request. It then looks up the canned
 * response under m_mutex and writes it as HTTP/1.0. The destructor sets m_stop, then joins the
 * accept thread before the client threads: only the accept thread adds to m_clients, so once it
 * has ended that list no longer changes.
 */
#include "tests/app/TestHttpServer.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Binding port 0 lets the kernel pick a free port, which getsockname then reads back. On any
// failure the socket is closed and -1 is returned, and the caller's port is left as it was.
int listenLocal(unsigned short& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// Loops because send may write only part of the data. MSG_NOSIGNAL turns a closed peer into an
// error instead of SIGPIPE. A return of 0 or an error gives false.
bool sendAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// For example, " a b\r" becomes "a b". A string made only of blanks gives an empty string.
std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    const auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

} // namespace

TestHttpServer::TestHttpServer()
{
    // If binding fails, no thread is started and ok() reports false.
    m_listen = listenLocal(m_port);
    if (m_listen >= 0)
        m_thread = std::thread([this] { run(); });
}

TestHttpServer::~TestHttpServer()
{
    // run() sees the flag within one 50 ms poll; client threads check it after each idle read and
    // between trickled bytes.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (std::thread& t : m_clients)
        t.join();
    if (m_listen >= 0)
        ::close(m_listen);
}

wxString TestHttpServer::url() const
{
    return wxString::Format("http://127.0.0.1:%u", m_port);
}

void TestHttpServer::set(const std::string& path, const Response& response)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responses[path] = response;
}

std::vector<TestHttpServer::Request> TestHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void TestHttpServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

// The socket is closed at once, so nothing listens on the returned port; it was free only at the
// time of the check.
unsigned short TestHttpServer::unusedPort()
{
    unsigned short port = 0;
    const int fd = listenLocal(port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

void TestHttpServer::run()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // The 50 ms timeout brings the loop back to test m_stop; timeouts and poll errors simply
        // loop again.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        m_clients.emplace_back([this, client] {
            serve(client);
            ::close(client);
        });
    }
}

void TestHttpServer::serve(int client)
{
    // Short waits, so that a client that never finishes its request does not hold up the
    // server's end.
    timeval tv{0, 200000};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string head;
    char buf[4096];
    int idle = 0;
    // Reads only up to the blank line that ends the head, or 64 KiB; a request body is never read.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        // End of stream or a real error ends the connection without a reply; EAGAIN means the 200
        // ms receive timeout ran out.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return;
        if (n < 0) {
            // idle is never reset, so a request may take at most 25 timeouts of 200 ms, about 5
            // seconds in all.
            if (m_stop || ++idle > 25)
                return;
            continue;
        }
        head.append(buf, static_cast<size_t>(n));
    }

    Request request;
    // getline leaves the '\r' of each CRLF line in place; trim removes it from the header names
    // and values.
    std::istringstream lines(head.substr(0, head.find("\r\n\r\n")));
    std::string line;
    std::getline(lines, line);
    std::istringstream first(line);
    std::string method;
    // The request line is split on whitespace into method and path; the HTTP version after them is
    // ignored.
    first >> method >> request.path;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon != std::string::npos)
            request.headers[lower(trim(line.substr(0, colon)))] = trim(line.substr(colon + 1));
    }

    // Every request is recorded, but only a GET for a path set with set() gets its canned
    // response; anything else gets this 404.
    Response response{404, "Not Found", -1};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        const auto it = m_responses.find(request.path);
        if (method == "GET" && it != m_responses.end())
            response = it->second;
    }
    // For example, contentLength 10 with body "abc" announces 10 bytes but sends 3.
    const long length = response.contentLength >= 0 ? response.contentLength
                                                     : static_cast<long>(response.body.size());
    std::ostringstream out;
    out << "HTTP/1.0 " << response.status << (response.status == 200 ? " OK" : " Error") << "\r\n"
        << "Content-Type: application/octet-stream\r\n";
    // An endless response has no length, so the client reads until the connection closes.
    if (!response.endless)
        out << "Content-Length: " << length << "\r\n";
    for (const std::string& h : response.headers)
        out << h << "\r\n";
    out << "Connection: close\r\n\r\n";
    if (!sendAll(client, out.str()))
        return;
    // A client that gives up makes send fail, which ends even an endless body.
    do {
        // The loop repeats only for an endless response with a non-empty body, because an empty
        // body would otherwise loop without ever sending anything.
        if (response.trickleMs > 0) {
            for (char c : response.body) {
                if (m_stop || !sendAll(client, std::string(1, c)))
                    return;
                // Counting each byte as it goes lets bytesSent() show progress while a trickle is
                // still running.
                m_bytesSent += 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(response.trickleMs));
            }
        } else {
            if (!sendAll(client, response.body))
                return;
            m_bytesSent += response.body.size();
        }
    } while (response.endless && !m_stop && !response.body.empty());
    ::shutdown(client, SHUT_WR);
}
