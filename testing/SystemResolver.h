#pragma once
// Test helper: the calling thread's system resolver (the DNS queries behind
// getaddrinfo) asks a DNS server on 127.0.0.1 for the object's life, so that
// a test looking up names its hosts file lacks sends nothing beyond
// loopback. Other threads keep the system's configuration.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <resolv.h>

class CThreadResolver {
public:
    explicit CThreadResolver(int port)
    {
        res_init();
        _res.nsaddr_list[0] = sockaddr_in();
        _res.nsaddr_list[0].sin_family = AF_INET;
        _res.nsaddr_list[0].sin_port = htons(static_cast<uint16_t>(port));
        _res.nsaddr_list[0].sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _res.nscount = 1;
        // Kept even when the system's configuration file changes meanwhile.
        _res.options |= RES_NORELOAD;
    }
    ~CThreadResolver()
    {
        _res.options &= ~RES_NORELOAD;
        res_init();
    }
    CThreadResolver(const CThreadResolver&) = delete;
    CThreadResolver& operator=(const CThreadResolver&) = delete;
};
