/*
 * Performs a GET bounded in time and size by walking each redirect hop by hand with one libcurl
 * handle. For each hop, Get resets the handle and gives onBody and onProgress a fresh Transfer to
 * share. onBody passes only success bodies to the sink, enforces maxBytes and records why it
 * stopped. After the transfer Get reads the status and those flags, then follows the redirect,
 * refuses it or maps the outcome to a Result. RedirectAllowed compares the scheme and host that
 * curl's URL parser extracts.
 */
#include "app/UpdaterHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

// The hop loop allows the first request plus this many redirects; one more redirect ends as
// Failed.
const int kMaxRedirects = 5;
const long kConnectTimeoutMs = 10000;

struct CurlDeleter
{
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// Made anew for every hop, so a redirect response's counters and flags never carry into the next
// request. The flags tell Get which of several causes lies behind a CURLE_WRITE_ERROR.
struct Transfer
{
    CURL* curl = nullptr;
    const UpdaterHttp::Request* request = nullptr;
    const UpdaterHttp::Sink* sink = nullptr;
    uint64_t received = 0;
    bool tooLarge = false;
    bool keptStart = false;  // stopped on purpose after the wanted start of the body
    bool sinkFailed = false;
};

bool isSuccess(long status)
{
    return status >= 200 && status <= 299;
}

bool isRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Returning anything but n makes curl abort with CURLE_WRITE_ERROR. Example: maxBytes 100,
// received 90, a 30-byte piece. With keepStart, 10 bytes reach the sink, received becomes 100,
// keptStart is set and 0 is returned. Without keepStart, tooLarge is set and nothing is written.
size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    long status = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    // The body of an error or a redirect is of no use and must not be mistaken for the file.
    if (!isSuccess(status))
        return 0;
    const uint64_t max = t->request->maxBytes;
    size_t take = n;
    if (t->received + n > max) {
        if (!t->request->keepStart) {
            t->tooLarge = true;
            return 0;
        }
        // received never exceeds maxBytes, so this difference is at most n and never wraps; at
        // exactly maxBytes it is 0 and the sink is skipped.
        take = static_cast<size_t>(max - t->received);
    }
    if (take > 0 && !(*t->sink)(data, take)) {
        t->sinkFailed = true;
        return 0;
    }
    t->received += take;
    if (take < n) {
        t->keptStart = true;
        return 0;
    }
    return n;
}

// Called by curl about once a second even while nothing arrives, and on every piece that does.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK, which Get ends as
    // Failed.
    const auto* t = static_cast<Transfer*>(user);
    return t->request->cancel && t->request->cancel->load() ? 1 : 0;
}

std::string lower(std::string s)
{
    // The cast to unsigned char keeps tolower defined for bytes above 127; schemes and hosts are
    // thus compared without regard to case.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// False when curl cannot parse the URL or it has no scheme or host.
bool urlParts(const std::string& url, std::string& scheme, std::string& host)
{
    std::unique_ptr<CURLU, CurlDeleter> u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return false;
    char* part = nullptr;
    if (curl_url_get(u.get(), CURLUPART_SCHEME, &part, 0) != CURLUE_OK)
        return false;
    scheme = lower(part);
    curl_free(part);
    if (curl_url_get(u.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK)
        return false;
    host = lower(part);
    curl_free(part);
    return true;
}

} // namespace

bool UpdaterHttp::RedirectAllowed(const std::string& from, const std::string& to)
{
    std::string fromScheme, fromHost, toScheme, toHost;
    if (!urlParts(from, fromScheme, fromHost) || !urlParts(to, toScheme, toHost))
        return false;
    if (toScheme != "http" && toScheme != "https")
        return false;
    if (fromScheme == "https" && toScheme != "https")
        return false;
    return !toHost.empty() && toHost == fromHost;
}

UpdaterHttp::Result UpdaterHttp::Get(const Request& request, const Sink& sink)
{
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return Result::Failed;
    std::unique_ptr<curl_slist, CurlDeleter> headers;
    for (const std::string& h : request.headers) {
        // For a non-empty list curl_slist_append returns the same head, so the pointer is released
        // before reset; otherwise reset would free the list it is handed. On failure the old list
        // stays owned and is freed.
        curl_slist* list = curl_slist_append(headers.get(), h.c_str());
        if (!list)
            return Result::Failed;
        headers.release();
        headers.reset(list);
    }

    std::string url = request.url;
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        if (request.cancel && request.cancel->load())
            return Result::Failed;
        // Each hop gets only the time left, so redirects cannot stretch the whole beyond the
        // deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(request.deadline - Clock::now());
        if (left.count() <= 0)
            return Result::Failed;

        Transfer t;
        t.curl = curl.get();
        t.request = &request;
        t.sink = &sink;
        CURL* c = curl.get();
        // Clears the previous hop's options, which would otherwise leak into this request.
        curl_easy_reset(c);
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
#else
        curl_easy_setopt(c, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
        // Redirects are looked at here, one by one, rather than followed blindly.
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        // Stops libcurl from using signals for its timeouts, which a multithreaded program needs.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min<long>(kConnectTimeoutMs, left.count()));
        // Lets curl refuse early when the announced length is too big; onBody still catches bodies
        // without a length. With keepStart a longer body is acceptable, so no limit is set.
        if (!request.keepStart)
            curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
        if (!request.userAgent.empty())
            curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());
        if (headers)
            curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
        // The progress callback runs only when NOPROGRESS is 0, so it is switched on just when
        // there is something to poll.
        if (request.cancel) {
            curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &onProgress);
            curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
            curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        }

        const CURLcode rc = curl_easy_perform(c);
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);

        // Checked before rc, because onBody returned 0 for the redirect body and rc may be a write
        // error.
        if (isRedirect(status)) {
            char* next = nullptr;
            if (curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next
                || !RedirectAllowed(url, next))
                return Result::Failed;
            url = next;
            continue;
        }
        // Checked before the status, so an oversized success body reports TooLarge, not Failed.
        if (rc == CURLE_FILESIZE_EXCEEDED || t.tooLarge)
            return Result::TooLarge;
        if (!isSuccess(status) || t.sinkFailed)
            return Result::Failed;
        // A write error that onBody caused on purpose after keeping the start is a success.
        if (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && t.keptStart))
            return Result::Ok;
        return Result::Failed;
    }
    return Result::Failed;
}
