#pragma once
// kamailio as a test peer: a registrar and record-routing proxy on one
// loopback port for UDP and TCP, and when asked on a second one for TLS; its
// configuration generated into a folder of its own, stopped with the object.
//
// For TLS it makes a test CA in its folder and a server certificate the CA
// signs for its address (and 127.0.0.1); clients trust TlsCaFile(). It asks
// clients for no certificate.
//
// Without subscribers every REGISTER is taken. With subscribers a REGISTER
// must carry digest credentials (realm: the To domain) of one of them;
// their passwords live in a hash table the configuration fills at start, as
// no database is used. Other requests to a registered user are relayed to
// its contact, in-dialog requests along their route; OPTIONS to the server
// itself is answered with 200.
//
// Every REGISTER it receives and every 401 and 200 it answers one with is
// written to its log as a trace line with the time in microseconds, which
// RegisterTrace() reads back: the messages a client exchanged with it, and
// how long the exchange took on the registrar's side of the wire.
//
// With ServePresence it is also a presence server, and with
// ServePresenceList a resource list server as well (see there).
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TestFiles.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace TestPeers {

class CKamailioPeer {
public:
    // The port for UDP and TCP: a free one unless set before the start.
    void SetPort(int port) { m_port = port; }
    int Port() const { return m_port; }

    // Listens for TLS as well, on a free port of its own; before the start.
    void EnableTls() { m_tlsPort = FreePort(); }
    // Closes a TCP or TLS connection once it has accepted a REGISTER over
    // it, so that a request to the registered contact goes through a
    // connection of its own: as a server that does not reuse connections.
    // Before the start.
    void CloseConnectionsAfterRegister() { m_closeAfterRegister = true; }
    // The TLS port; 0 without EnableTls.
    int TlsPort() const { return m_tlsPort; }
    // The certificate (PEM) of the CA that signed the server's, once
    // started with TLS.
    std::string TlsCaFile() const { return m_dir.Path() + "/ca.pem"; }

    // A subscriber with its password, before the start. The user name is
    // letters, digits and "-._+"; the password is printable ASCII without
    // '"', '\' or '$' (they would need quoting in the configuration).
    void AddSubscriber(const std::string& user, const std::string& password)
    {
        m_subscribers.emplace_back(user, password);
    }

    // Challenges carry qop="auth" instead of the RFC 2069 form; before the
    // start.
    void ChallengeWithQopAuth() { m_challengeFlags = "1"; }

    // How long a nonce it hands out stays valid, in seconds (its default is
    // 300); an answer with an older nonce is challenged again with
    // stale=true. Before the start.
    void SetNonceLifetime(int seconds) { m_nonceLifetime = seconds; }

    // Holds the first REGISTER with credentials of each Call-ID this long
    // before checking them, as if it had been held up on its way; with a
    // shorter nonce lifetime its nonce is then outdated. Before the start.
    void HoldFirstAnswer(int milliseconds) { m_holdFirstAnswerMs = milliseconds; }

    // One REGISTER received, or one answer sent to a REGISTER.
    struct SRegisterTraceEntry {
        std::string what; // "REGISTER", "401" or "200"
        std::string callId;
        uint32_t cseq = 0;
        int64_t microseconds = 0; // wall clock
        // REGISTER: the transport it came over ("udp", "tcp", "tls"), its
        // Authorization header, Contact header and Expires value, each empty
        // when it has none. 401: the result of checking
        // the credentials (-4 a stale nonce, -5 none given; kamailio's auth
        // codes). 401 also: whether the challenge says stale=true.
        bool stale = false;
        std::string protocol;
        std::string authorization;
        std::string contact;
        std::string expires;
        int authResult = 0;
    };

    // Whether kamailio answered a REGISTER that `accepts` takes with 200
    // (on the REGISTER's Call-ID).
    template <typename Accepts>
    bool RegisterAnswered(Accepts accepts) const
    {
        const auto trace = RegisterTrace();
        std::set<std::string> calls;
        for (const auto& entry : trace)
            if (entry.what == "REGISTER" && accepts(entry))
                calls.insert(entry.callId);
        for (const auto& entry : trace)
            if (entry.what == "200" && calls.count(entry.callId) != 0)
                return true;
        return false;
    }
    // The REGISTERs kamailio answered with 200 so far.
    int RegistersAnswered() const
    {
        const auto trace = RegisterTrace();
        return static_cast<int>(
            std::count_if(trace.begin(), trace.end(), [](const auto& e) { return e.what == "200"; }));
    }

    // The trace so far, in the order kamailio wrote it.
    std::vector<SRegisterTraceEntry> RegisterTrace() const
    {
        std::vector<SRegisterTraceEntry> trace;
        std::istringstream log(Log());
        for (std::string line; std::getline(log, line);) {
            const size_t start = line.find(kTraceMark);
            if (start == std::string::npos)
                continue;
            std::vector<std::string> fields;
            std::istringstream rest(line.substr(start + sizeof kTraceMark - 1));
            for (std::string field; std::getline(rest, field, '|');)
                fields.push_back(field == "<null>" ? std::string() : field);
            if (fields.size() < 5)
                continue;
            SRegisterTraceEntry entry;
            entry.what = fields[0];
            entry.callId = fields[1];
            entry.cseq = static_cast<uint32_t>(std::strtoul(fields[2].c_str(), nullptr, 10));
            entry.microseconds = Microseconds(fields[3]);
            if (entry.what == "REGISTER" && fields.size() >= 8) {
                entry.protocol = fields[4];
                entry.authorization = fields[5];
                entry.contact = fields[6];
                entry.expires = fields[7];
            } else {
                entry.authResult = std::atoi(fields[4].c_str());
                entry.stale = fields.size() >= 6 && fields[5] == "stale";
            }
            trace.push_back(entry);
        }
        return trace;
    }

    // Writes the configuration and starts kamailio; true once it takes TCP
    // connections on the port, else false with the reason.
    bool Start(std::string& error)
    {
        if (m_port == 0) {
            error = "no free port for kamailio";
            return false;
        }
        for (const auto& subscriber : m_subscribers) {
            if (!Fits(subscriber.first, true) || !Fits(subscriber.second, false)) {
                error = "kamailio subscriber '" + subscriber.first + "': a character the configuration cannot hold";
                return false;
            }
        }
        if (!m_listOwner.empty() && !ListFits(error))
            return false;
        if (m_optionsStatus != 0 && !Fits(m_optionsReason, false)) {
            error = "kamailio's OPTIONS reason '" + m_optionsReason + "': a character the configuration cannot hold";
            return false;
        }
        const std::string folder = m_dir.Path();
        if (m_tlsPort != 0 && !WriteTlsFiles(error))
            return false;
        if (m_presence && !WritePresenceTables(error))
            return false;
        TestFiles::WriteFileText(folder + "/kamailio.cfg", Configuration());
        // kamailio forks its workers; a stop that has to kill ends them too.
        m_process.SetOwnProcessGroup();
        if (!m_process.Start({"kamailio", "-DD", "-E", "-f", folder + "/kamailio.cfg", "-P", folder + "/kamailio.pid",
                              "-Y", folder, "-w", folder, "-m", "32", "-M", "8"},
                             error, folder + "/kamailio.log"))
            return false;
        if (!m_process.WaitUntil([this] {
                return Accepts(m_port, m_address.c_str()) && (m_tlsPort == 0 || Accepts(m_tlsPort, m_address.c_str()));
            })) {
            error = "kamailio did not come up: " + Log();
            return false;
        }
        return true;
    }

    // Stops kamailio (TERM, by its process id; it ends its workers).
    void Stop()
    {
        Resume();
        m_process.Stop();
    }

    // What kamailio wrote (its log goes to its standard error), and the file
    // it writes it to (another process may follow it).
    std::string Log() const { return TestFiles::ReadFileText(LogPath()); }
    std::string LogPath() const { return m_dir.Path() + "/kamailio.log"; }

    // --- A presence server ---
    // Before the start: kamailio's presence modules serve the "presence"
    // package: PUBLISH stores the body (in memory), SUBSCRIBE is authorised
    // at once and NOTIFYs the stored body, "presence.winfo" gets the
    // watcher information; a list SUBSCRIBE (";list=" in its URI) is
    // answered 489 (see ServeListsNamedByContentId). Each PUBLISH
    // handled writes its body in hexadecimal in parts of bounded size and a
    // trace line (its Request-URI, SIP-If-Match and body length), which
    // PublishTraces() reads back, whatever the body's size.
    void ServePresence() { m_presence = true; }
    // One handled PUBLISH: its Request-URI, SIP-If-Match ("<null>" for a
    // new publication) and body.
    struct SPublishTrace {
        std::string uri;
        std::string ifMatch;
        std::string body;
    };
    // The PUBLISH requests handled so far, oldest first.
    std::vector<SPublishTrace> PublishTraces() const
    {
        std::vector<SPublishTrace> traces;
        // The body parts read so far, by Call-ID and CSeq.
        std::map<std::string, std::string> bodies;
        const std::string log = Log();
        for (size_t at = log.find(kPresenceMark); at != std::string::npos; at = log.find(kPresenceMark, at + 1)) {
            std::istringstream line(log.substr(at, log.find('\n', at) - at));
            std::vector<std::string> fields;
            for (std::string field; std::getline(line, field, '|');)
                fields.push_back(field);
            // mark, "BODY", Call-ID, CSeq, a part in hexadecimal; or mark,
            // "PUBLISH", URI, result, If-Match, Call-ID, CSeq, body length
            const auto field = [&fields](size_t index) {
                return index < fields.size() ? fields[index] : std::string();
            };
            const std::string request = field(2) + "|" + field(3);
            if (field(1) == "BODY") {
                const std::string hex = field(4);
                for (size_t i = 0; i + 1 < hex.size() && std::isxdigit(static_cast<unsigned char>(hex[i])) &&
                                   std::isxdigit(static_cast<unsigned char>(hex[i + 1]));
                     i += 2)
                    bodies[request] += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
                continue;
            }
            SPublishTrace trace;
            trace.uri = field(2);
            trace.ifMatch = field(4);
            const std::string key = field(5) + "|" + field(6);
            trace.body = std::move(bodies[key]);
            bodies.erase(key);
            traces.push_back(trace);
        }
        return traces;
    }
    size_t PublishCount() const { return PublishTraces().size(); }
    // The publications started so far (PUBLISHes without SIP-If-Match) for
    // a Request-URI that contains the text.
    size_t NewPublications(const std::string& uriPart) const
    {
        size_t count = 0;
        for (const SPublishTrace& trace : PublishTraces())
            if (trace.uri.find(uriPart) != std::string::npos && trace.ifMatch == "<null>")
                ++count;
        return count;
    }
    // The bodies of the PUBLISH requests handled so far, oldest first.
    std::vector<std::string> PublishedBodies() const
    {
        std::vector<std::string> bodies;
        for (const SPublishTrace& trace : PublishTraces())
            bodies.push_back(trace.body);
        return bodies;
    }

    // Before the start, with the presence server: kamailio's resource list
    // server also holds one list of `owner` (a user name at the server's
    // address), the presence of the resources (SIP URIs), as the
    // integrated XCAP server's rls-services document of that user. A
    // "presence" SUBSCRIBE from the owner to PresenceListUri() that
    // supports "eventlist" gets the list: kamailio subscribes to each
    // resource at its own presence server and NOTIFYs the owner RLMI with
    // one PIDF part per resource (multipart/related), at most a second
    // after a resource's state changed.
    // The list's URI is "list-<owner>@<address>": the resource list server
    // tells a list only by the user and host of the Request-URI, so a list
    // named by a URI parameter (";list=...") would be the owner's own
    // presence; such a SUBSCRIBE stays refused, unless the list is named by
    // a content id and ServeListsNamedByContentId asks for it.
    void ServePresenceList(const std::string& owner, const std::vector<std::string>& resources)
    {
        m_presence = true;
        m_listOwner = owner;
        m_listResources = resources;
    }
    std::string PresenceListUri() const { return "sip:list-" + m_listOwner + "@" + m_address; }

    // Before the start, with ServePresenceList: the owner's list is also
    // served to a list SUBSCRIBE that names its list by a content id
    // (";list=cid:..." on the owner's own address, the list itself in the
    // request's resource-lists body). kamailio's resource list server reads
    // no list from a request, so it serves the owner's stored list there
    // (the test gives it the body's resources); and as it writes its
    // NOTIFYs' From without the URI's parameters, each gets the list
    // parameter back as the SUBSCRIBE's To carried it, the From the client
    // reads the list from. The owner's other SUBSCRIBEs to its own address
    // stay with the presence server.
    void ServeListsNamedByContentId() { m_contentIdLists = true; }

private:
    static constexpr char kTraceMark[] = "qelto-register-trace|";
    static constexpr char kPresenceMark[] = "qelto-presence-trace|";
    // The body bytes of one PUBLISH trace part (twice as many hexadecimal
    // digits on the line).
    static constexpr int kPublishPartBytes = 1024;
    bool m_presence = false;
    std::string m_listOwner;
    bool m_contentIdLists = false;
    std::vector<std::string> m_listResources;

    // The list's owner is a user name and each resource a SIP URI without
    // the characters that would end an XML attribute or a text database
    // field.
    bool ListFits(std::string& error) const
    {
        if (!Fits(m_listOwner, true)) {
            error = "kamailio's list owner '" + m_listOwner + "': a character the configuration cannot hold";
            return false;
        }
        for (const std::string& resource : m_listResources)
            if (resource.rfind("sip:", 0) != 0 || !Fits(resource, false) ||
                resource.find_first_of("<>&'\\") != std::string::npos) {
                error = "kamailio's list resource '" + resource + "': a form the configuration cannot hold";
                return false;
            }
        return true;
    }

    // The owner's rls-services document as one row of the text database's
    // xcap table (document type 8: rls-services), ':' and '\' escaped as
    // the text database reads them.
    std::string ListRow() const
    {
        std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                               "<rls-services xmlns=\"urn:ietf:params:xml:ns:rls-services\">";
        std::vector<std::string> services{PresenceListUri()};
        if (m_contentIdLists)
            services.push_back("sip:" + m_listOwner + "@" + m_address);
        for (const std::string& service : services) {
            document += "<service uri=\"" + service + "\"><list name=\"contacts\">";
            for (const std::string& resource : m_listResources)
                document += "<entry uri=\"" + resource + "\"/>";
            document += "</list><packages><package>presence</package></packages></service>";
        }
        document += "</rls-services>";
        std::string escaped;
        for (char c : document) {
            if (c == ':' || c == '\\')
                escaped += '\\';
            escaped += c;
        }
        return "1:" + m_listOwner + ":" + m_address + ":" + escaped + ":8:list-etag:1:rls-services:0\n";
    }

    // The presence server keeps its subscriptions in memory and writes them
    // back to tables of kamailio's plain-text database, where its
    // watcher-information notifications read the watchers (without a
    // database its worker crashes on a "presence.winfo" SUBSCRIBE): the
    // empty tables, from kamailio's own schema.
    bool WritePresenceTables(std::string& error) const
    {
        static const char kSchema[] = "/usr/share/kamailio/dbtext/kamailio/";
        const std::string db = m_dir.Path() + "/db";
        mkdir(db.c_str(), 0700);
        for (const char* table : {"version", "presentity", "active_watchers", "watchers", "xcap", "pua", "rls_watchers",
                                  "rls_presentity"}) {
            const std::string text = TestFiles::ReadFileText(std::string(kSchema) + table);
            if (text.empty()) {
                error = std::string("kamailio's text database schema is missing: ") + kSchema + table;
                return false;
            }
            TestFiles::WriteFileText(db + "/" + table,
                                     text + (table == std::string("xcap") && !m_listOwner.empty() ? ListRow() : ""));
        }
        return true;
    }

    // "seconds.microseconds" as kamailio's $TV(Sn) writes it.
    static int64_t Microseconds(const std::string& text)
    {
        const size_t dot = text.find('.');
        const int64_t seconds = std::strtoll(text.c_str(), nullptr, 10);
        const int64_t micros = dot == std::string::npos ? 0 : std::strtoll(text.c_str() + dot + 1, nullptr, 10);
        return seconds * 1000000 + micros;
    }

    static bool Fits(const std::string& text, bool userName)
    {
        if (text.empty())
            return false;
        for (char c : text) {
            const bool fits = userName ? (isalnum(static_cast<unsigned char>(c)) || strchr("-._+", c) != nullptr)
                                       : (c > ' ' && c < 0x7f && c != '"' && c != '\\' && c != '$');
            if (!fits)
                return false;
        }
        return true;
    }

    // The CA, the server's certificate and key, and the TLS module's
    // configuration, which takes TLS 1.2 and later.
    bool WriteTlsFiles(std::string& error) const
    {
        TestCa::CFolder certs(m_dir.Path());
        certs.Ca("ca", "Kamailio Test CA");
        const std::string names =
            "IP:127.0.0.1,DNS:localhost" + (m_address == "127.0.0.1" ? std::string() : ",IP:" + m_address);
        certs.Leaf("server", {m_address, names}, "ca");
        if (!certs.Ok()) {
            error = "kamailio's TLS certificates: " + certs.Error();
            return false;
        }
        const std::string configuration = "[server:default]\n"
                                          "method = TLSv1.2+\n"
                                          "verify_certificate = no\n"
                                          "require_certificate = no\n"
                                          "private_key = " +
                                          certs.Path("server.key") + "\ncertificate = " + certs.Path("server.pem") +
                                          "\n";
        TestFiles::WriteFileText(m_dir.Path() + "/tls.cfg", configuration);
        return true;
    }

    // The owner's SUBSCRIBEs to its own address: a content-id list's goes on
    // to the resource list server, its list kept for the dialog's NOTIFYs;
    // the others to the presence server.
    std::string ContentIdListRoute() const
    {
        return "    if (!has_totag() && $rU == \"" + m_listOwner +
               "\") {\n"
               "      if (!($ru =~ \";list=cid:\")) { handle_subscribe(); exit; }\n"
               "      $sht(lists=>$ci) = $(ru{uri.param,list});\n"
               "    }\n";
    }

    std::string Configuration() const
    {
        const std::string port = std::to_string(m_port);
        std::ostringstream cfg;
        cfg << "#!KAMAILIO\n"
               "debug=2\n"
               "log_stderror=yes\n"
               "children=1\n"
               "tcp_children=1\n"
               "auto_aliases=no\n"
               "dns=no\n"
               "rev_dns=no\n"
               "use_dns_cache=off\n"
               "mpath=\"/usr/lib/x86_64-linux-gnu/kamailio/modules/\"\n";
        cfg << "listen=udp:" << m_address << ":" << port << "\n"
            << "listen=tcp:" << m_address << ":" << port << "\n";
        if (m_tlsPort != 0)
            cfg << "enable_tls=yes\n"
                << "listen=tls:" << m_address << ":" << m_tlsPort << "\n"
                << "loadmodule \"tls.so\"\n"
                << "modparam(\"tls\", \"config\", \"" << m_dir.Path() << "/tls.cfg\")\n";
        for (const char* module : {"tm", "sl", "rr", "pv", "xlog", "maxfwd", "textops", "siputils", "usrloc",
                                   "registrar", "auth", "htable", "cfgutils"})
            cfg << "loadmodule \"" << module << ".so\"\n";
        if (m_presence)
            cfg << "loadmodule \"db_text.so\"\n"
                   "loadmodule \"presence.so\"\n"
                   "loadmodule \"presence_xml.so\"\n"
                   "modparam(\"presence\", \"db_url\", \"text://"
                << m_dir.Path()
                << "/db\")\n"
                   "modparam(\"presence_xml\", \"db_url\", \"text://"
                << m_dir.Path()
                << "/db\")\n"
                   "modparam(\"presence\", \"publ_cache\", 2)\n"
                   "modparam(\"presence\", \"subs_db_mode\", 2)\n"
                   "modparam(\"presence\", \"server_address\", \"sip:"
                << m_address << ":" << port
                << "\")\n"
                   "modparam(\"presence_xml\", \"force_active\", 1)\n"
                   "modparam(\"presence_xml\", \"integrated_xcap_server\", 0)\n"
                   "modparam(\"presence_xml\", \"force_presence_single_body\", 1)\n";
        // The resource list server subscribes to the resources through
        // this server itself and takes their NOTIFYs at its own address.
        if (!m_listOwner.empty())
            cfg << "loadmodule \"pua.so\"\n"
                   "loadmodule \"rls.so\"\n"
                   "modparam(\"pua\", \"db_url\", \"text://"
                << m_dir.Path()
                << "/db\")\n"
                   "modparam(\"rls\", \"db_url\", \"text://"
                << m_dir.Path()
                << "/db\")\n"
                   "modparam(\"rls\", \"integrated_xcap_server\", 1)\n"
                   "modparam(\"rls\", \"to_presence_code\", 10)\n"
                   "modparam(\"rls\", \"waitn_time\", 1)\n"
                   "modparam(\"rls\", \"server_address\", \"sip:rls@"
                << m_address << ":" << port
                << "\")\n"
                   "modparam(\"rls\", \"outbound_proxy\", \"sip:"
                << m_address << ":" << port << "\")\n";
        if (m_keepContactsApart)
            cfg << "loadmodule \"textopsx.so\"\n";
        cfg << "modparam(\"usrloc\", \"db_mode\", 0)\n"
               "modparam(\"htable\", \"htable\", \"subscribers=>size=4;\")\n"
               "modparam(\"htable\", \"htable\", \"held=>size=4;\")\n";
        // The list of each content-id list dialog, by its Call-ID, put back
        // into the From of the dialog's NOTIFYs as kamailio sends them.
        if (m_contentIdLists)
            cfg << "modparam(\"htable\", \"htable\", \"lists=>size=4;\")\n"
                   "event_route[tm:local-request] {\n"
                   "  if (is_method(\"NOTIFY\") && $sht(lists=>$ci) != $null) {\n"
                   "    $var(from) = \"From: <\" + $fu + \";list=\" + $sht(lists=>$ci) + \">;tag=\" + $ft + "
                   "\"\\r\\n\";\n"
                   "    remove_hf(\"From\");\n"
                   "    append_hf(\"$var(from)\");\n"
                   "  }\n"
                   "}\n";
        if (m_registrationExpiry > 0)
            for (const char* bound : {"default_expires", "min_expires", "max_expires"})
                cfg << "modparam(\"registrar\", \"" << bound << "\", " << m_registrationExpiry << ")\n";
        if (m_nonceLifetime > 0)
            cfg << "modparam(\"auth\", \"nonce_expire\", " << m_nonceLifetime << ")\n";
        if (!m_subscribers.empty()) {
            cfg << "event_route[htable:mod-init] {\n";
            for (const auto& subscriber : m_subscribers)
                cfg << "  $sht(subscribers=>" << subscriber.first << ") = \"" << subscriber.second << "\";\n";
            cfg << "}\n";
        }
        cfg << "request_route {\n"
               "  if (!mf_process_maxfwd_header(\"10\")) { sl_send_reply(\"483\", \"Too Many Hops\"); exit; }\n";
        if (!m_callServer.empty())
            cfg << "  if (($ru =~ \";qelto-zq-fnu=\") || (is_method(\"SUBSCRIBE|PUBLISH\") && "
                   "!($hdr(Event) =~ \"^presence\"))) {\n"
                   "    if (has_totag()) { loose_route(); t_relay(); exit; }\n"
                   "    record_route();\n"
                   "    $du = \"sip:"
                << m_callServer
                << "\";\n"
                   "    t_relay();\n"
                   "    exit;\n"
                   "  }\n";
        // Presence requests are the server's own, in a dialog or not. Each
        // is handled in a transaction so that a retransmission (a slow
        // answer on a loaded machine) is absorbed instead of storing a
        // second publication or a second subscription.
        if (m_presence)
            cfg << "  if (is_method(\"PUBLISH|SUBSCRIBE\") && !t_newtran()) { sl_reply_error(); exit; }\n"
                   "  if (is_method(\"PUBLISH\")) {\n"
                   "    handle_publish();\n"
                   "    $var(rc) = $rc;\n"
                   // The body goes in parts that each fit one log line
                   // (kamailio writes at most 4 KB a line), then the trace
                   // line with the body's length: a trace is whole once its
                   // line is written.
                   "    $var(at) = 0;\n"
                   "    $var(size) = $(rb{s.len});\n"
                   "    while ($var(at) < $var(size)) {\n"
                   "      xlog(\"L_NOTICE\", \""
                << kPresenceMark << "BODY|$ci|$cs|$(rb{s.substr,$var(at)," << kPublishPartBytes
                << "}{s.encode.hexa})\\n\");\n"
                   "      $var(at) = $var(at) + "
                << kPublishPartBytes
                << ";\n"
                   "    }\n"
                   "    xlog(\"L_NOTICE\", \""
                << kPresenceMark
                << "PUBLISH|$ru|$var(rc)|$hdr(SIP-If-Match)|$ci|$cs|$var(size)\\n\");\n"
                   "    exit;\n"
                   "  }\n"
                   // A list named by a URI parameter is not served (but for one
                   // named by a content id, when asked): such a SUBSCRIBE is
                   // refused as unsupported.
                   "  if (is_method(\"SUBSCRIBE\") && ($ru =~ \";list=\")"
                << (m_contentIdLists ? " && !($ru =~ \";list=cid:\")" : "")
                << ") { "
                   "send_reply(\"489\", \"Bad Event\"); "
                   "exit; }\n";
        // The resource list server takes the list SUBSCRIBEs and its
        // resources' NOTIFYs; other SUBSCRIBEs go on to the presence server.
        if (m_presence && !m_listOwner.empty())
            cfg << "  if (is_method(\"NOTIFY\") && $rU == \"rls\") {\n"
                   "    if (!t_newtran()) { sl_reply_error(); exit; }\n"
                   "    rls_handle_notify();\n"
                   "    exit;\n"
                   "  }\n"
                   "  if (is_method(\"SUBSCRIBE\")) {\n"
                << (m_contentIdLists ? ContentIdListRoute() : std::string())
                << "    $var(list) = rls_handle_subscribe();\n"
                   "    if ($var(list) == 10) handle_subscribe();\n"
                   "    exit;\n"
                   "  }\n";
        else if (m_presence)
            cfg << "  if (is_method(\"SUBSCRIBE\")) { handle_subscribe(); exit; }\n";
        cfg << "  if (has_totag()) {\n"
               "    loose_route();\n"
               "    if (is_method(\"ACK\") && !t_check_trans()) { forward(); exit; }\n"
               "    t_relay();\n"
               "    exit;\n"
               "  }\n"
               "  if (is_method(\"OPTIONS\") && $rU == $null) { options_reply(); exit; }\n";
        if (m_optionsStatus != 0)
            cfg << "  if (is_method(\"OPTIONS\")) { sl_send_reply(\"" << m_optionsStatus << "\", \"" << m_optionsReason
                << "\"); exit; }\n";
        cfg << "  if (is_method(\"REGISTER\")) {\n";
        if (!m_redirectContacts.empty())
            cfg << "    append_to_reply(\"Contact: " << m_redirectContacts << "\\r\\n\");\n"
                << "    sl_send_reply(\"302\", \"Moved Temporarily\");\n"
                   "    exit;\n";
        cfg << "    xlog(\"L_NOTICE\", \"" << kTraceMark
            << "REGISTER|$ci|$cs|$TV(Sn)|$pr|$hdr(Authorization)|$hdr(Contact)|$hdr(Expires)\\n\");\n";
        if (m_holdFirstAnswerMs > 0)
            cfg << "    if ($hdr(Authorization) != $null && $sht(held=>$ci) == $null) {\n"
                   "      $sht(held=>$ci) = 1;\n"
                   "      usleep(\""
                << m_holdFirstAnswerMs * 1000
                << "\");\n"
                   "    }\n";
        // An outdated nonce is challenged with stale=true (flag 16).
        if (!m_subscribers.empty())
            cfg << "    $var(auth) = -5;\n"
                   "    if ($sht(subscribers=>$au) != $null) {\n"
                   "      pv_www_authenticate(\"$td\", \"$sht(subscribers=>$au)\", \"0\");\n"
                   "      $var(auth) = $rc;\n"
                   "    }\n"
                   "    if ($var(auth) == -4) {\n"
                   "      xlog(\"L_NOTICE\", \""
                << kTraceMark
                << "401|$ci|$cs|$TV(Sn)|$var(auth)|stale\\n\");\n"
                   "      www_challenge(\"$td\", \""
                << (std::stoi(m_challengeFlags) | 16)
                << "\");\n"
                   "      exit;\n"
                   "    }\n"
                   "    if ($var(auth) < 0) {\n"
                   "      xlog(\"L_NOTICE\", \""
                << kTraceMark
                << "401|$ci|$cs|$TV(Sn)|$var(auth)|fresh\\n\");\n"
                   "      www_challenge(\"$td\", \""
                << m_challengeFlags
                << "\");\n"
                   "      exit;\n"
                   "    }\n"
                   "    consume_credentials();\n";
        if (m_keepContactsApart)
            cfg << "    subst_hf(\"Contact\", '/;([+]sip[.]instance=\"[^\"]*\"|reg-id=[0-9]+)//g', \"a\");\n"
                   "    msg_apply_changes();\n";
        // Each trace line is written before its answer leaves, so that a
        // client holding the answer finds the line in the log: the binding
        // is saved without the registrar's own reply, which follows the line.
        cfg << "    if (!save(\"location\", \"0x02\")) { sl_reply_error(); exit; }\n"
               "    xlog(\"L_NOTICE\", \""
            << kTraceMark
            << "200|$ci|$cs|$TV(Sn)|0\\n\");\n";
        if (m_closeAfterRegister)
            cfg << "    if (proto == TCP || proto == TLS) set_reply_close();\n";
        cfg << "    reg_send_reply();\n"
               "    exit;\n"
               "  }\n"
               "  record_route();\n";
        if (m_relayToContactUris)
            cfg << "  if ($ru =~ \"^sips?:[^@]+@[^:;]+:[0-9]+\") { t_relay(); exit; }\n";
        if (m_relayOtherHosts)
            cfg << "  if ($rd != \"" << m_address << "\" && !uri == myself) { t_relay(); exit; }\n";
        if (!m_callServer.empty())
            cfg << "  if (!lookup(\"location\")) { $du = \"sip:" << m_callServer << "\"; t_relay(); exit; }\n";
        cfg << "  if (!lookup(\"location\")) { sl_send_reply(\"404\", \"Not Found\"); exit; }\n"
               "  t_relay();\n"
               "}\n";
        return cfg.str();
    }

public:
    // --- Registration lifetime and OPTIONS answer, for the signaling
    // manager's runs ---
    // Every registration lasts exactly this many seconds whatever the
    // REGISTER asks; before the start.
    void SetRegistrationExpiry(int seconds) { m_registrationExpiry = seconds; }
    // Every OPTIONS outside a dialog, whoever it is addressed to, is answered
    // by kamailio itself with this status and reason phrase (printable, no
    // space, '"', '\\' or '$'), as by a server that answers its clients'
    // probes of their own address; before the start.
    void AnswerAllOptions(int status, const std::string& reason)
    {
        m_optionsStatus = status;
        m_optionsReason = reason;
    }

private:
    int m_registrationExpiry = 0;
    int m_optionsStatus = 0;
    std::string m_optionsReason;
    // --- end of the signaling manager's options ---

public:
    // --- A server that stops answering, and one that redirects ---
    // Freezes kamailio and its workers (SIGSTOP to its process group): it
    // takes no more packets until Resume, as a server that hangs. Stop
    // resumes it first.
    void Pause() { SignalGroup(SIGSTOP, true); }
    void Resume() { SignalGroup(SIGCONT, false); }
    bool Paused() const { return m_paused; }

    // Listens on this loopback address instead of 127.0.0.1 (UDP, TCP and
    // TLS), so that two servers differ by address; before the start.
    void SetAddress(const std::string& address) { m_address = address; }
    const std::string& Address() const { return m_address; }

    // Every REGISTER is answered with 302 naming these contacts (the
    // Contact header's value, e.g. "<sip:127.0.0.9:5070>"); before the
    // start.
    void RedirectRegistrations(const std::string& contacts) { m_redirectContacts = contacts; }

    // --- Two devices of one account on one host ---
    // Keeps every registered contact as a binding of its own: the registrar
    // saves the Contact without "+sip.instance" and "reg-id", which two
    // client instances on one host share (they derive the instance from the
    // host). Before the start.
    void KeepContactsApart() { m_keepContactsApart = true; }
    // A request outside a dialog whose Request-URI names a contact (a user
    // at a host with a port) goes to that contact as it is, not to every
    // binding of its user. Before the start.
    void RelayToContactUris() { m_relayToContactUris = true; }
    // A request outside a dialog for a host other than the server's own
    // address (at any port: its SIP domain is its own too) (a party's
    // contact, as an attended transfer's Refer-To names it) goes on
    // to that host, as a proxy forwards it for a party that sends all its
    // requests through it. Before the start.
    void RelayOtherHosts() { m_relayOtherHosts = true; }
    // The station's requests for its call server and contact-centre server
    // ("host:port", over UDP) go there: a feature's request (its
    // Request-URI carries ";qelto-zq-fnu="), a SUBSCRIBE or PUBLISH of any
    // event but presence and its watcher information, and a request for a
    // user who is not registered; record-routed, so that their dialogs go
    // on through kamailio. Before the start.
    void RelayCallServerTo(const std::string& address) { m_callServer = address; }

    // --- What the registrar holds ---
    // The Contact header lines of the registrar's answer to a REGISTER that
    // names no contact (a query of the user's bindings), sent over UDP from
    // a port of the test's own; none when no binding is left. False with the
    // reason when no 200 came within the time. Without subscribers only: the
    // query carries no credentials.
    bool QueryBindings(const std::string& user, std::vector<std::string>& contacts, std::string& error,
                       int milliseconds = 3000) const
    {
        contacts.clear();
        const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (socket < 0) {
            error = std::string("socket: ") + std::strerror(errno);
            return false;
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(m_port));
        inet_pton(AF_INET, m_address.c_str(), &to.sin_addr);
        const std::string aor = "sip:" + user + "@" + m_address;
        const std::string query = std::to_string(++m_queries);
        const std::string request = "REGISTER sip:" + m_address +
                                    " SIP/2.0\r\n"
                                    "Via: SIP/2.0/UDP 127.0.0.1;branch=z9hG4bK-query-" + query +
                                    ";rport\r\n"
                                    "Max-Forwards: 70\r\n"
                                    "From: <" +
                                    aor +
                                    ">;tag=query\r\n"
                                    "To: <" +
                                    aor +
                                    ">\r\n"
                                    "Call-ID: binding-query-" + query +
                                    "\r\n"
                                    "CSeq: 1 REGISTER\r\n"
                                    "Content-Length: 0\r\n\r\n";
        std::string answer;
        if (sendto(socket, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
            error = std::string("sendto: ") + std::strerror(errno);
        else {
            pollfd wait{socket, POLLIN, 0};
            char buffer[8192];
            if (poll(&wait, 1, milliseconds) == 1) {
                const ssize_t length = recv(socket, buffer, sizeof buffer, 0);
                if (length > 0)
                    answer.assign(buffer, static_cast<size_t>(length));
            }
        }
        close(socket);
        if (answer.rfind("SIP/2.0 200 ", 0) != 0) {
            if (error.empty())
                error = "no 200 to the binding query: " + answer;
            return false;
        }
        std::istringstream lines(answer);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("Contact:", 0) == 0 || line.rfind("m:", 0) == 0)
                contacts.push_back(line);
        }
        return true;
    }

private:
    mutable int m_queries = 0;

private:
    // kamailio runs in the foreground at the head of its own process group,
    // so the pid file's number is the group's.
    void SignalGroup(int signal, bool paused)
    {
        if (m_paused == paused)
            return;
        const pid_t pid =
            static_cast<pid_t>(std::atoi(TestFiles::ReadFileText(m_dir.Path() + "/kamailio.pid").c_str()));
        if (pid > 0 && kill(-pid, signal) == 0)
            m_paused = paused;
    }

    bool m_paused = false;
    bool m_keepContactsApart = false;
    bool m_closeAfterRegister = false;
    bool m_relayToContactUris = false;
    bool m_relayOtherHosts = false;
    std::string m_callServer;
    std::string m_redirectContacts;
    std::string m_address = "127.0.0.1";
    // --- end of the stopped and redirecting server ---

    TempDir m_dir;
    int m_port = FreeUdpTcpPort();
    int m_tlsPort = 0;
    std::vector<std::pair<std::string, std::string>> m_subscribers;
    std::string m_challengeFlags = "0";
    int m_nonceLifetime = 0;
    int m_holdFirstAnswerMs = 0;
    CPeerProcess m_process;
};

} // namespace TestPeers
