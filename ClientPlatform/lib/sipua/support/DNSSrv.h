#pragma once
// Host names of SIP servers turned into dotted IPv4 text for the user
// agent's own network layer: the system resolver, then an address query
// through the configured DNS server. The first address wins. A name of the
// form user@host is resolved as host.
//
// Results: 1 with the dotted address in `output`; 0 with `output` empty
// when nothing resolves the name (an output is never a name where an address
// is expected), when the output is too small for the address, or when an
// argument is missing.
class DNSSrv {
public:
    // The system resolver; when it does not know the name and a DNS server
    // is given (dotted text, "address:port" also taken), an address query
    // through that server.
    static int convertToDotNotation(const char* name, char* output, int outputSize, const char* dnsServer);

    // Only the address query through the DNS server; 0 without one.
    static int convertToDotNotation_Using_Win2k(const char* name, char* output, int outputSize, const char* dnsServer);
};
