#pragma once
// A SIP server's host name turned into dotted IPv4 text through the system
// resolver, for the user agent's own network layer; the first address wins.
//
// 1 with the dotted text in `output` (a name that is dotted text already is
// copied as it is); 0 with `output` empty when the name is missing or cannot
// be resolved, or the output is too small. The whole name is looked up, a
// user part included. `service`, `protocol` and `port` are not used (the
// port is never written); `dnsServer` is only logged.
int UAHostNameToIPAddress(const char* name, const char* service, const char* protocol, char* output, int outputSize,
                          int* port, const char* dnsServer);
