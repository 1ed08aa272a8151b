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

// A socket from the stock when it holds one of this kind, else -1; the
// caller owns it.
int Take(int family, bool dualStack);

// Opens sockets until the stock holds kStock.
void Refill();

size_t Count();

} // namespace sparesockets
} // namespace qvoe
