#pragma once
// Test helper: dnsmasq on a free port of 127.0.0.1 (UDP and TCP), answering
// from the records given on its command line and asking no other server;
// stopped with the object. Names under ".test" that it does not hold are
// answered as unknown, names elsewhere are refused.
#include "testing/PeerProcess.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <cstring>
#include <netinet/in.h>
#include <resolv.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace TestPeers {

class CDnsmasq {
public:
    // Starts it with the record options (e.g. "--host-record=a.test,127.0.0.5");
    // false with the reason when it does not start. Missing() then tells
    // whether the program is not installed.
    bool Start(const std::vector<std::string>& records, std::string& error)
    {
        // Another program may take the port between its choice and the
        // start: then another port is tried.
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = FreeUdpTcpPort();
            std::vector<std::string> args = {"dnsmasq",
                                             "--keep-in-foreground",
                                             "--conf-file=/dev/null",
                                             "--no-resolv",
                                             "--no-hosts",
                                             "--bind-interfaces",
                                             "--listen-address=127.0.0.1",
                                             "--port=" + std::to_string(m_port),
                                             "--pid-file", // no PID file
                                             "--local=/test/"};
            args.insert(args.end(), records.begin(), records.end());
            m_process.Stop();
            const bool started = m_process.Start(args, error);
            // A missing program is a failure, not a reason to try again.
            m_missing = !started && error.find("ended at once") == std::string::npos;
            if (m_missing)
                return false;
            if (started && m_process.WaitUntil([this] { return PortTaken(m_port, SOCK_DGRAM); }))
                return true;
        }
        error = "dnsmasq did not start: " + error;
        return false;
    }

    bool Missing() const { return m_missing; }
    int Port() const { return m_port; }
    // Its address as DNS server text, "127.0.0.1:<port>".
    std::string Server() const { return "127.0.0.1:" + std::to_string(m_port); }

    // The addresses of the A records it answers for a name, in the order of
    // its answer, read with the C library's resolver; empty when it knows
    // none. Tests compare a resolver's choice with this.
    std::vector<std::string> AnswerAddresses(const char* name) const
    {
        std::vector<std::string> addresses;
        struct __res_state state;
        memset(&state, 0, sizeof state);
        if (res_ninit(&state) != 0)
            return addresses;
        state.nsaddr_list[0] = sockaddr_in();
        state.nsaddr_list[0].sin_family = AF_INET;
        state.nsaddr_list[0].sin_port = htons(static_cast<uint16_t>(m_port));
        state.nsaddr_list[0].sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        state.nscount = 1;
        unsigned char answer[4096];
        const int length = res_nquery(&state, name, ns_c_in, ns_t_a, answer, sizeof answer);
        res_nclose(&state);
        if (length < HFIXEDSZ)
            return addresses;
        const unsigned char* at = answer + HFIXEDSZ;
        const unsigned char* end = answer + length;
        const int questions = answer[4] << 8 | answer[5];
        const int records = answer[6] << 8 | answer[7];
        for (int i = 0; i < questions && at < end; ++i) {
            const int skip = dn_skipname(at, end);
            if (skip < 0)
                return {};
            at += skip + QFIXEDSZ;
        }
        for (int i = 0; i < records && at < end; ++i) {
            const int skip = dn_skipname(at, end);
            if (skip < 0 || end - at < skip + RRFIXEDSZ)
                return {};
            at += skip;
            const int type = at[0] << 8 | at[1];
            const int size = at[8] << 8 | at[9];
            at += RRFIXEDSZ;
            if (end - at < size)
                return {};
            char text[INET_ADDRSTRLEN];
            if (type == ns_t_a && size == 4 && inet_ntop(AF_INET, at, text, sizeof text))
                addresses.push_back(text);
            at += size;
        }
        return addresses;
    }

private:
    CPeerProcess m_process;
    int m_port = 0;
    bool m_missing = false;
};

} // namespace TestPeers
