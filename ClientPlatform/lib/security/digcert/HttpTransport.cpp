/*
 * Sends one GET request and gives back the body of the reply. dc_http_transport lets buildTarget
 * turn the URL and proxy into a peer and a request target, dc_http_exchange connect, send and
 * collect the raw reply, and extractHttpPayload cut out the body and content type. The request is
 * HTTP/1.0, so the peer's closing marks the end of the reply and no length header is read. The
 * socket is non-blocking and each wait runs through poll, which bounds the wait but not the whole
 * exchange.
 */
#include "security/digcert/HttpTransport.h"

#include "security/digcert/DcLog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <poll.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Each wait for the peer (connect, every send and receive) lasts at most this.
constexpr int kWaitMilliseconds = 10000;
constexpr size_t kMaxHostLength = 255;

// With a proxy, host and port are the proxy's and requestTarget is the whole URL; without one they
// are the server's and its path. The port stays 80 when the text names none.
struct Target {
    std::string host;
    int port = 80;
    std::string requestTarget;
};

// Splits "host" or "host:port". False (logged) for a bad port or host.
bool SplitHostPort(const std::string& text, Target& target)
{
    std::string::size_type colon = text.find(':');
    // Without a colon the position is npos, and substr then takes the whole text as the host.
    target.host = text.substr(0, colon);
    if (colon != std::string::npos) {
        const char* digits = text.c_str() + colon + 1;
        char* end = nullptr;
        long port = strtol(digits, &end, 10);
        // "host:" fails because no digit was read, "host:80x" because text is left over. A number
        // too large for long comes back as LONG_MAX and fails the range test.
        if (end == digits || *end != '\0' || port < 1 || port > 65535) {
            dc_log(3, "Port number %ld out of range", end == digits ? 0L : port);
            return false;
        }
        target.port = static_cast<int>(port);
    }
    if (target.host.empty() || target.host.size() > kMaxHostLength) {
        dc_log(3, "Unknown host %s", target.host.c_str());
        return false;
    }
    return true;
}

// The peer to connect and the request target of the URL.
bool buildTarget(const char* url, const char* proxy, Target& target)
{
    static const char kScheme[] = "http://";
    // A space or control character would break the request line.
    auto unsafe = [](const char* text) {
        // The cast keeps bytes above 0x7f from turning negative where char is signed, which would
        // make them look like control characters. A null proxy passes.
        for (; text && *text; ++text)
            if (static_cast<unsigned char>(*text) <= ' ' || *text == 0x7f)
                return true;
        return false;
    };
    if (strncmp(url, kScheme, sizeof kScheme - 1) != 0 || unsafe(url) || unsafe(proxy)) {
        dc_log(3, "illegal URL %s", url);
        return false;
    }
    const char* rest = url + sizeof kScheme - 1;
    const char* slash = strchr(rest, '/');
    if (proxy && *proxy) {
        target.requestTarget = url;
        return SplitHostPort(proxy, target);
    }
    target.requestTarget = slash ? slash : "/";
    return SplitHostPort(std::string(rest, slash ? static_cast<size_t>(slash - rest) : strlen(rest)), target);
}

// Waits until the socket is ready for the events; 1 ready, 0 time-out, -1 error.
int WaitFor(int fd, short events)
{
    pollfd entry {fd, events, 0};
    int rc;
    do {
        // A signal restarts the wait at its full length. A socket in error also counts as ready;
        // the send or recv that follows then reports the error.
        rc = poll(&entry, 1, kWaitMilliseconds);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

// Gives a connected, non-blocking socket that the caller must close, or -1. Only the first address
// found is tried.
int ConnectTo(const Target& target)
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(target.host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        dc_log(3, "Unknown host %s", target.host.c_str());
        return -1;
    }
    sockaddr_in address;
    // The hints ask for AF_INET alone, so the address found is a sockaddr_in. No service was given
    // to the lookup, so the port is filled in below, in network byte order.
    memcpy(&address, found->ai_addr, sizeof address);
    freeaddrinfo(found);
    address.sin_port = htons(static_cast<uint16_t>(target.port));

    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        dc_log(3, "socket creation error:%s", strerror(errno));
        return -1;
    }
    int rc = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // A non-blocking connect usually reports EINPROGRESS. The socket turns writable when the
    // attempt has ended, well or badly, and only SO_ERROR tells which.
    if (rc != 0 && errno == EINPROGRESS && WaitFor(fd, POLLOUT) == 1) {
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        // SO_ERROR hands the code over as a value, so it is put into errno for the shared message
        // below. On success rc is 0 and errno is not looked at.
        errno = error ? error : ETIMEDOUT;
        rc = error ? -1 : 0;
    } else if (rc != 0 && errno == EINPROGRESS) {
        // A time-out in poll sets no errno of its own, and the message below would otherwise say
        // that the connection is in progress.
        errno = ETIMEDOUT;
    }
    if (rc != 0) {
        dc_log(3, "Unable to connect to peer:%s", strerror(errno));
        close(fd);
        return -1;
    }
    return fd;
}

// One send may take only part of the request, so the loop goes on from the first unsent byte until
// all of it is handed over.
int send_msg(int fd, const std::string& request)
{
    size_t sent = 0;
    while (sent < request.size()) {
        int ready = WaitFor(fd, POLLOUT);
        if (ready == 0) {
            dc_log(3, "Timeout sending data");
            return -1;
        }
        if (ready < 0) {
            dc_log(3, "send_msg:select failure:%s", strerror(errno));
            return -1;
        }
        // With MSG_NOSIGNAL a connection closed by the peer gives EPIPE here instead of SIGPIPE,
        // which by default would end the process.
        ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0) {
            dc_log(3, "send failure:%s", strerror(errno));
            return -1;
        }
        sent += static_cast<size_t>(n);
    }
    return 0;
}

// Reads until the peer closes, or a wait times out after some data came.
int recv_msg(int fd, std::vector<unsigned char>& reply)
{
    unsigned char chunk[2048];
    for (;;) {
        int ready = WaitFor(fd, POLLIN);
        if (ready == 0) {
            // Ten seconds of silence after some data count as the end of the reply, which serves a
            // peer that leaves the connection open. Each received chunk starts a new wait.
            if (!reply.empty())
                return 0;
            dc_log(3, "Timeout receiving data");
            return -1;
        }
        if (ready < 0) {
            dc_log(3, "recv_msg:select failure:%s", strerror(errno));
            return -1;
        }
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0) {
            dc_log(3, "recv failure:%s", strerror(errno));
            return -1;
        }
        if (n == 0)
            return 0;
        // Tested before the bytes are added, so the reply, header included, never exceeds the
        // limit. That bound also lets the body length fit an int later.
        if (reply.size() + static_cast<size_t>(n) > static_cast<size_t>(DC_HTTP_MAX_REPLY)) {
            dc_log(3, "HTTP reply longer than %d bytes", DC_HTTP_MAX_REPLY);
            return -1;
        }
        reply.insert(reply.end(), chunk, chunk + n);
    }
}

// Owns the socket for one exchange and closes it whether or not sending and receiving succeed.
// After a failure reply may hold part of the data.
int dc_http_exchange(const Target& target, const std::string& request, std::vector<unsigned char>& reply)
{
    int fd = ConnectTo(target);
    if (fd < 0)
        return -1;
    int rc = send_msg(fd, request);
    if (rc != 0)
        dc_log(3, "send_msg failed");
    else if ((rc = recv_msg(fd, reply)) != 0)
        dc_log(5, "recv_msg failed");
    close(fd);
    return rc;
}

// Where the body starts: after the first empty line, whether the header's
// lines end with CR LF or LF alone; npos without one.
size_t BodyStart(const std::string& text)
{
    size_t crlf = text.find("\r\n\r\n");
    size_t lf = text.find("\n\n");
    if (crlf == std::string::npos && lf == std::string::npos)
        return std::string::npos;
    // The earlier of the two ends the header. With LF line ends, a CR LF CR LF further on belongs
    // to the body and must not move its start.
    if (lf == std::string::npos || (crlf != std::string::npos && crlf < lf))
        return crlf + 4;
    return lf + 2;
}

// The value of the Content-Type header line, empty when there is none.
std::string HeaderContentType(const std::string& header)
{
    static const char kName[] = "content-type:";
    size_t lineStart = 0;
    while (lineStart < header.size()) {
        size_t lineEnd = header.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = header.size();
        std::string line = header.substr(lineStart, lineEnd - lineStart);
        if (strncasecmp(line.c_str(), kName, sizeof kName - 1) == 0) {
            // "Content-Type: text/plain" with a trailing CR gives "text/plain". For a bare
            // "Content-Type:" and CR, begin is 13 (the CR) and end is 12 (the colon), so the
            // length is 0 and the value empty.
            size_t begin = line.find_first_not_of(" \t", sizeof kName - 1);
            size_t end = line.find_last_not_of(" \t\r");
            return begin == std::string::npos ? std::string() : line.substr(begin, end - begin + 1);
        }
        lineStart = lineEnd + 1;
    }
    return std::string();
}

// The status code must be 200; the body becomes the reply.
int extractHttpPayload(const std::vector<unsigned char>& reply, unsigned char** body, int* bodyLength,
                       char** contentType)
{
    std::string text(reply.begin(), reply.end());
    size_t space = text.find(' ');
    size_t lineEnd = text.find('\n');
    // The space must lie in the first line; one found later would belong to a header line or the
    // body.
    if (space == std::string::npos || (lineEnd != std::string::npos && space > lineEnd)) {
        dc_log(3, "Unable to read HTTP reply code");
        return -1;
    }
    // For "HTTP/1.0 200 OK" atoi starts after the first space and stops at the next, giving 200.
    // Text that is no number gives 0 and is refused below.
    int code = atoi(text.c_str() + space + 1);
    if (code != 200) {
        dc_log(3, "HTTP reply code %d", code);
        return -1;
    }
    size_t start = BodyStart(text);
    // A header with nothing after it is a failure, so a successful call yields at least one byte.
    if (start == std::string::npos || start >= text.size()) {
        dc_log(3, "Unable to retrieve payload in HTTP reply");
        return -1;
    }
    size_t length = text.size() - start;
    std::string type = HeaderContentType(text.substr(0, start));
    *body = static_cast<unsigned char*>(OPENSSL_malloc(length + 1));
    *contentType = type.empty() ? nullptr : OPENSSL_strdup(type.c_str());
    // A reply without a content type is accepted and leaves *contentType null; only a failed copy
    // of an existing one counts as an error.
    if (!*body || (!type.empty() && !*contentType)) {
        dc_log(1, "extractHttpPayload:Memory allocation failure");
        OPENSSL_free(*body);
        OPENSSL_free(*contentType);
        *body = nullptr;
        *contentType = nullptr;
        return -1;
    }
    // The extra byte takes a NUL, so a text body can be read as a string; the length given back
    // leaves it out.
    memcpy(*body, text.data() + start, length);
    (*body)[length] = 0;
    *bodyLength = static_cast<int>(length);
    return 0;
}

} // namespace

// On success the caller owns *reply and *contentType and frees them with OPENSSL_free. The proxy
// may be null or empty for a direct connection.
int dc_http_transport(const char* url, const char* proxy, const char* operation, const char* message,
                      unsigned char** reply, int* replyLength, char** contentType)
{
    if (!url || !operation || !message || !reply || !replyLength || !contentType) {
        dc_log(3, "dc_http_transport:Invalid arguments");
        return -1;
    }
    Target target;
    if (!buildTarget(url, proxy, target))
        return -1;
    std::string request = "GET " + target.requestTarget + "?operation=" + operation + "&message=" + message +
                          " HTTP/1.0\r\n\r\n";
    std::vector<unsigned char> raw;
    if (dc_http_exchange(target, request, raw) != 0)
        return -1;
    return extractHttpPayload(raw, reply, replyLength, contentType);
}
