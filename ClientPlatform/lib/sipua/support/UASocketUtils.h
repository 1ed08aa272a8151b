#pragma once
// What the user agent's TCP and UDP socket wrappers share: addresses from
// dotted text, opening and binding a socket, the blocking switch, and the
// text and port of a peer's address.
#include <netinet/in.h>

namespace UASocketUtils {

// Longest dotted IPv4 text with its terminating zero, as the wrappers keep it.
constexpr int ADDRESS_TEXT_SIZE = 32;

// An IPv4 socket address from dotted text and a port (0 to 65535); with a
// null or empty text, the any-address. False for text that is not dotted
// IPv4 (a host name, "999.1.1.1") or a port out of range, so nothing is ever
// sent to an address guessed from such text.
bool MakeAddress(const char* text, int port, sockaddr_in& address);

// A socket of the type (SOCK_STREAM or SOCK_DGRAM), bound to the address
// text (any when null or empty) and port when `bindIt` is true; -1 when the
// socket cannot be made or bound, or the address is not valid.
int Open(int type, bool bindIt, const char* address, int port);

// Switches a socket to blocking (mode > 0) or non-blocking (mode 0) and
// updates `blocking` (1 or 0); a negative mode or the mode the socket is in
// already changes nothing. 1, or -1 without handle or when the switch is
// refused (`blocking` then unchanged).
int SetBlocking(int handle, int& blocking, int mode);

// The dotted text of an address into `text` (cut to `textSize`).
void AddressText(const sockaddr_in& address, char* text, int textSize);

} // namespace UASocketUtils
