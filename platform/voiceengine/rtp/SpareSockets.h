#pragma once
// A small stock of opened, unbound UDP sockets of the kind that a bind on
// every interface takes (dual-stack IPv6 where the host has IPv6, else
// IPv4), so that a call's set-up binds its RTP and RTCP ports without first
// making the sockets: making one costs the system more than binding it. The
// stock is topped up where a channel's bound sockets are closed, which for
// a call is when its channel is let go after the call ended, off the next
// call's set-up, and when the engine starts. A stocked socket holds no port.
// Safe to use from any thread.
#include <cstddef>

namespace qvoe {
namespace sparesockets {

constexpr size_t kStock = 4;

// Whether this host makes IPv6 sockets, asked once per process.
bool HostHasIpv6();

// A new UDP socket (non-blocking, closed on exec) of the family; an IPv6
// one takes IPv4 as well when dualStack is set, else IPv6 only. -1 when the
// system refuses.
int Open(int family, bool dualStack);

// Sets the DiffServ code point (0..63) on the socket: IP_TOS or
// IPV6_TCLASS, both on a dual-stack socket (which sends IPv4 with the IPv4
// option); false when the socket refuses.
bool Mark(int fd, int family, bool dualStack, int dscp);

// A socket from the stock when it holds one of this kind, else -1; the
// caller owns it. `mark` is the code point it carries (-1: the system's
// default).
int Take(int family, bool dualStack, int& mark);

// The code point the channels set last: the stock's sockets made from now
// on carry it, so that a call whose sockets come from the stock marks none.
void NoteDscp(int dscp);

// Opens sockets until the stock holds kStock.
void Refill();

size_t Count();

} // namespace sparesockets
} // namespace qvoe
