#pragma once
// The calendar server of the tests (peers/dav_peer.py) on free loopback
// ports: the WebDAV dialect of a mail server's calendar and contacts folders
// (PROPFIND, SEARCH, SUBSCRIBE, UNSUBSCRIBE, POLL). The test fills its table
// per method and path: the answers in order (status, headers, body, or a
// request that hangs), the request body it must match byte for byte, the
// headers it must hold, and a login. The peer keeps every request it
// receives and sends change notifications to the call-back of the last
// SUBSCRIBE when the test asks.
//
//   TestPeers::CDavServer server(logFolder);
//   server.Answer("SEARCH", "/exchange/ann/Calendar/", 207, {}, CDavServer::Multistatus(...));
//   ASSERT_TRUE(server.Start(error)) << error;
//   ... server.Received("SEARCH", "/exchange/ann/Calendar/"), server.Notify("12")
#include "testing/HttpPeers.h"
#include "testing/TestFiles.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TestPeers {

class CDavServer : public CScriptedHttpPeer {
public:
    explicit CDavServer(const std::string& logFolder = "") : CScriptedHttpPeer("dav_peer.py", "dav", logFolder) {}

    bool Start(std::string& error)
    {
        return StartWith({"--control-port", std::to_string(m_controlPort)}, false, error);
    }
    // "127.0.0.1:<port>": the server as the client names it.
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(Port()); }

    // How an answer's body goes out: whole under its Content-Length, in
    // chunks without one, or cut short (twice its length declared, the
    // connection closed after it).
    enum class Delivery { Whole, Chunked, Cut };

    // The next answer to the method at the path; the last one given stays.
    // "@PEER@" in a header value or the body becomes http://127.0.0.1:<port>.
    void Answer(const std::string& method, const std::string& path, int status,
                const std::vector<std::string>& headers = {}, const std::string& body = "",
                Delivery delivery = Delivery::Whole)
    {
        static const char* const kDelivery[] = {"", " chunked", " cut"};
        std::string text = std::to_string(status) + kDelivery[static_cast<int>(delivery)] + "\n";
        for (const std::string& header : headers)
            text += header + "\n";
        AddAnswer(method, path, text + "\n" + body);
    }
    // The next request of the method at the path gets no answer until the
    // client goes away.
    void Hang(const std::string& method, const std::string& path) { AddAnswer(method, path, "hang\n\n"); }
    // The body the method's request at the path must carry, byte for byte.
    void ExpectBody(const std::string& method, const std::string& path, const std::string& body) const
    {
        Put(Key(method, path) + ".body", body);
    }
    // Header lines the request must hold: "Name: value", or "!Name" for a
    // header that must be absent.
    void ExpectHeaders(const std::string& method, const std::string& path, const std::vector<std::string>& lines) const
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        Put(Key(method, path) + ".headers", text);
    }
    // Every request must log in: scheme "digest" (realm "exchange") or "basic".
    void RequireLogin(const std::string& scheme, const std::string& user, const std::string& password) const
    {
        Put("login", scheme + " " + user + " " + password);
    }

    // The requests received (request line, header lines, blank line, body),
    // in arrival order; those refused for want of a login are apart.
    std::vector<std::string> ReceivedRequests() const { return Kept("received"); }
    std::vector<std::string> RefusedRequests() const { return Kept("refused"); }
    // The received requests of the method at the path.
    std::vector<std::string> ReceivedRequests(const std::string& method, const std::string& path) const
    {
        std::vector<std::string> matching;
        const std::string line = method + " " + path + "\r\n";
        for (std::string& request : ReceivedRequests()) {
            if (request.compare(0, line.size(), line) == 0)
                matching.push_back(std::move(request));
        }
        return matching;
    }
    int Received(const std::string& method, const std::string& path) const
    {
        return static_cast<int>(ReceivedRequests(method, path).size());
    }

    // The reasons of the requests that failed a check, one a line.
    std::string Failures() const { return TestFiles::ReadFileText(Root() + "/failures.log"); }

    // Sends the notification's bytes from the source address to the call-back
    // of the last SUBSCRIBE; "sent", or the peer's reason why not.
    std::string NotifyRaw(const std::string& bytes, const std::string& source = "127.0.0.1") const
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0)
            return "error: no socket";
        sockaddr_in address = LoopbackAddress(m_controlPort);
        const std::string control = "notify " + source + "\n" + bytes;
        std::string reply = "error: no reply from the peer";
        if (sendto(fd, control.data(), control.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address) ==
            static_cast<ssize_t>(control.size())) {
            pollfd ready{fd, POLLIN, 0};
            char buffer[512];
            if (poll(&ready, 1, 10000) == 1) {
                const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
                if (got > 0)
                    reply.assign(buffer, static_cast<size_t>(got));
            }
        }
        close(fd);
        return reply;
    }
    // A change notification for the subscription ids ("12,15"), as the
    // server sends it.
    std::string Notify(const std::string& ids, const std::string& source = "127.0.0.1") const
    {
        return NotifyRaw(NotificationText(ids), source);
    }
    static std::string NotificationText(const std::string& ids)
    {
        return "NOTIFY httpu://client/510 HTTP/1.1\r\nSubscription-id: " + ids + "\r\nContent-Length: 0\r\n\r\n";
    }

    // A multistatus reply body of the responses, with the "a:" prefix.
    static std::string Multistatus(const std::vector<std::string>& responses)
    {
        std::string body = "<?xml version=\"1.0\"?>\r\n<a:multistatus xmlns:a=\"DAV:\" "
                           "xmlns:d=\"urn:schemas:httpmail:\" xmlns:e=\"urn:schemas:calendar:\" "
                           "xmlns:c=\"urn:schemas:contacts:\">";
        for (const std::string& response : responses)
            body += response;
        return body + "</a:multistatus>";
    }
    // One response: its href, the status line of its first propstat and the
    // properties ("prefix:name" and text, escaped here).
    static std::string Response(const std::string& href, const std::string& status,
                                const std::vector<std::pair<std::string, std::string>>& properties)
    {
        std::string prop;
        for (const auto& property : properties)
            prop += "<" + property.first + ">" + Escape(property.second) + "</" + property.first + ">";
        return "<a:response><a:href>" + Escape(href) + "</a:href><a:propstat><a:status>" + status +
               "</a:status><a:prop>" + prop + "</a:prop></a:propstat></a:response>";
    }
    static std::string Escape(const std::string& text)
    {
        std::string escaped;
        for (char c : text) {
            if (c == '&')
                escaped += "&amp;";
            else if (c == '<')
                escaped += "&lt;";
            else if (c == '>')
                escaped += "&gt;";
            else
                escaped += c;
        }
        return escaped;
    }

private:
    std::vector<std::string> Kept(const std::string& folder) const
    {
        std::vector<std::string> requests;
        for (auto& file : NumberedFiles(folder))
            requests.push_back(std::move(file.second));
        return requests;
    }
    static std::string Key(const std::string& method, const std::string& path)
    {
        std::string key;
        for (unsigned char c : method + " " + path) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
                key += static_cast<char>(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                key += hex;
            }
        }
        return key;
    }
    void AddAnswer(const std::string& method, const std::string& path, const std::string& text)
    {
        const std::string key = Key(method, path);
        Put(key + "." + std::to_string(++m_answers[key]) + ".answer", text);
    }

    int m_controlPort = FreePort(SOCK_DGRAM);
    std::map<std::string, int> m_answers;
};

} // namespace TestPeers
