#pragma once
// Socket addresses of the RTP sockets: strict reading of IPv4 and IPv6
// address text, ports, and the IPv4-mapped form that a dual-stack IPv6
// socket sends to.
#include <netinet/in.h>
#include <sys/socket.h>

namespace qvoe {
namespace sockaddress {

// Reads dotted-quad IPv4 or IPv6 text (with an optional "%interface" or
// "%index" scope) into `out` with `port`. False for anything else, including
// the shorthand forms ("127.1") that inet_aton would take.
bool Parse(const char* text, int port, sockaddr_storage& out);

// The wildcard address of `family` with `port`.
sockaddr_storage Any(int family, int port);

socklen_t Length(const sockaddr_storage& address);
void SetPort(sockaddr_storage& address, int port);
bool IsMulticast(const sockaddr_storage& address);

// `address` in the form a socket of `family` can send to: an IPv4 address
// becomes IPv4-mapped for an IPv6 socket. False when it cannot (IPv6 to an
// IPv4 socket).
bool ForFamily(const sockaddr_storage& address, int family, sockaddr_storage& out);

} // namespace sockaddress
} // namespace qvoe
