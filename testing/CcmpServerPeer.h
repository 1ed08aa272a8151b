#pragma once
// The CCMP conference server of the tests (peers/ccmp_peer.py), on free
// loopback ports: plain HTTP, and HTTPS with a certificate. The test fills
// its table: per request kind and confObjID the answers, used up in order
// with the last one repeated (a status, a body, a Location); the peer keeps
// every request it receives, in arrival order. The body builders below
// write the answers of the kinds the client reads.
//
//   TestPeers::CCcmpServer server(logFolder);
//   server.Rule("blueprints", "-", {server.Body(CCcmpServer::Blueprints({"bp-audio"}))});
//   ASSERT_TRUE(server.Start(error)) << error;
//   ... server.ServiceUrl(), server.Received()
#include "testing/HttpPeers.h"
#include "testing/TestFiles.h"

#include <string>
#include <utility>
#include <vector>

namespace TestPeers {

class CCcmpServer : public CScriptedHttpPeer {
public:
    // A request as the peer received it.
    struct CRequest {
        std::string scheme;
        std::string path;
        std::string kind;       // "blueprints", "confs", "conf", "user", "users", "?"
        std::string confObjID;  // "-" without one
        std::string operation;  // "-" without one
        std::string host;
        std::string contentType;
        std::string body;
    };
    // A conference URI of a conf answer, with its pass-code type
    // ("CONFEREE", "MODERATOR", ...; empty: none) and pass code.
    struct CConfUri {
        std::string uri;
        std::string type;
        std::string passcode;
    };

    explicit CCcmpServer(const std::string& logFolder = "") : CScriptedHttpPeer("ccmp_peer.py", "ccmp", logFolder) {}

    bool Start(std::string& error) { return StartWith({}, false, error); }
    // Also HTTPS, with the certificate and key (PEM files).
    bool Start(std::string& error, const std::string& cert, const std::string& key)
    {
        return StartWith(TlsOptions(cert, key), true, error);
    }

    std::string ServiceUrl(const std::string& scheme = "http") const { return Url("/ccmp", scheme); }

    // The answers to requests of the kind for the confObjID ("-": none,
    // "*": any); a rule set again replaces the earlier one and starts its
    // answers anew. An answer: a status ("404"), Body(...), Redirect(...)
    // or "empty" (the connection closed without an answer).
    void Rule(const std::string& kind, const std::string& confObjID, const std::vector<std::string>& answers)
    {
        std::string line = kind + " " + confObjID;
        for (const std::string& answer : answers)
            line += " " + answer;
        // A serial number makes a rule set again a rule of its own.
        line += " #" + std::to_string(++m_serial);
        for (std::string& rule : m_rules) {
            if (rule.compare(0, kind.size() + confObjID.size() + 2, kind + " " + confObjID + " ") == 0) {
                rule = line;
                WriteRules();
                return;
            }
        }
        m_rules.push_back(line);
        WriteRules();
    }
    // A 200 answer with the body, kept in the table.
    std::string Body(const std::string& xml, int status = 200)
    {
        const std::string name = "b" + std::to_string(++m_bodies);
        Put("bodies/" + name, xml);
        return std::to_string(status) + "|body=" + name;
    }
    static std::string Redirect(int status, const std::string& location)
    {
        return std::to_string(status) + (location.empty() ? "" : "|location=" + location);
    }

    // Every request received so far, in arrival order.
    std::vector<CRequest> Received() const
    {
        std::vector<CRequest> requests;
        const auto files = NumberedFiles("received");
        for (size_t i = 0; i + 1 < files.size(); i += 2) {
            // "<n>.meta" sorts before "<n>.xml" with the same number.
            std::vector<std::string> meta;
            std::string line;
            for (char c : files[i].second) {
                if (c == '\n') {
                    meta.push_back(line);
                    line.clear();
                } else {
                    line += c;
                }
            }
            meta.resize(7);
            requests.push_back({meta[0], meta[1], meta[2], meta[3], meta[4], meta[5], meta[6], files[i + 1].second});
        }
        return requests;
    }

    // --- answer bodies ---
    static std::string Blueprints(const std::vector<std::string>& uris, int code = 200)
    {
        return Entries("blueprints", "blueprintsInfo", uris, code);
    }
    static std::string Confs(const std::vector<std::string>& uris, int code = 200)
    {
        return Entries("confs", "confsInfo", uris, code);
    }
    // A confResponse for the conference; active: "true", "false" or empty
    // (no active element); userCount: empty for none.
    static std::string Conf(const std::string& entity, const std::vector<CConfUri>& uris, const std::string& active,
                            int code = 200, const std::string& userCount = "", const std::string& audio = "1",
                            const std::string& video = "")
    {
        std::string inner = "<confInfo entity=\"" + entity + "\">\n<info:conference-description>\n<info:conf-uris>\n";
        for (const CConfUri& uri : uris) {
            inner += "<info:entry><info:uri>" + uri.uri + "</info:uri>";
            if (!uri.type.empty())
                inner += "<zqr_provision:kw-passcode-type>" + uri.type + "</zqr_provision:kw-passcode-type>";
            inner += "<xcon:conference-password>" + uri.passcode + "</xcon:conference-password></info:entry>\n";
        }
        inner += "</info:conf-uris>\n<info:available-media>\n";
        if (!audio.empty())
            inner += "<info:entry label=\"" + audio + "\"><info:type>audio</info:type></info:entry>\n";
        if (!video.empty())
            inner += "<info:entry label=\"" + video + "\"><info:type>video</info:type></info:entry>\n";
        inner += "</info:available-media>\n</info:conference-description>\n<info:conference-state>\n";
        if (!userCount.empty())
            inner += "<info:user-count>" + userCount + "</info:user-count>\n";
        if (!active.empty())
            inner += "<info:active>" + active + "</info:active>\n";
        inner += "</info:conference-state>\n</confInfo>\n";
        return Envelope("conf", code, "<ccmp:confResponse>\n" + inner + "</ccmp:confResponse>\n");
    }
    static std::string User(int code = 200)
    {
        return Envelope("user", code, "<ccmp:userResponse/>\n");
    }
    static std::string Envelope(const std::string& kind, int code, const std::string& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<ccmp:ccmpResponse xmlns:info=\"urn:ietf:params:xml:ns:conference-info\" "
               "xmlns:ccmp=\"urn:ietf:params:xml:ns:xcon:ccmp\" "
               "xmlns:xcon=\"urn:ietf:params:xml:ns:xcon-conference-info\" "
               "xmlns:zqr_provision=\"http://www.qelto.com/kw/6.0.0.0.1/zqr-provision.xsd\">\n"
               "<ccmpResponse xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"ccmp:ccmp-" +
               kind + "-response-message-type\">\n<response-code>" + std::to_string(code) +
               "</response-code>\n<response-string>code " + std::to_string(code) + "</response-string>\n" + body +
               "</ccmpResponse>\n</ccmp:ccmpResponse>\n";
    }

private:
    static std::string Entries(const std::string& kind, const std::string& list, const std::vector<std::string>& uris,
                               int code)
    {
        std::string inner = "<ccmp:" + kind + "Response>\n<" + list + ">\n";
        for (const std::string& uri : uris)
            inner += "<info:entry><info:uri>" + uri + "</info:uri></info:entry>\n";
        return Envelope(kind, code, inner + "</" + list + ">\n</ccmp:" + kind + "Response>\n");
    }
    void WriteRules() const
    {
        std::string text;
        for (const std::string& rule : m_rules)
            text += rule + "\n";
        Put("rules", text);
    }

    std::vector<std::string> m_rules;
    int m_serial = 0;
    int m_bodies = 0;
};

} // namespace TestPeers
