/*
 * Wraps the IPv4 socket calls that do not depend on a connection's state. Open uses MakeAddress to
 * check a local address before it creates a handle, and the caller owns the handle it returns.
 * SetBlocking works on a flag kept by the caller, which must agree with the real mode of the
 * socket.
 */
#include "sipua/support/UASocketUtils.h"

#include <arpa/inet.h>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace UASocketUtils {

bool MakeAddress(const char* text, int port, sockaddr_in& address)
{
    address = sockaddr_in();
    address.sin_family = AF_INET;
    if (port < 0 || port > 65535)
        return false;
    // The port is stored in network byte order. Port 0 is accepted, and bind then lets the system
    // choose a free one.
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (!text || !*text) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    return inet_pton(AF_INET, text, &address.sin_addr) == 1;
}

int Open(int type, bool bindIt, const char* address, int port)
{
    // Left unset when nothing is bound; the early return below keeps it from being used.
    sockaddr_in local;
    if (bindIt && !MakeAddress(address, port, local))
        return -1;
    // The close-on-exec flag keeps the handle from passing to a program started with exec.
    int handle = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (handle < 0 || !bindIt)
        return handle;
    // A listening port can be bound again while the connections of its last
    // use wait out their closing time.
    if (type == SOCK_STREAM) {
        // The option affects the bind that follows, so it has to be set first.
        int on = 1;
        setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    if (bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close(handle);
        return -1;
    }
    return handle;
}

int SetBlocking(int handle, int& blocking, int mode)
{
    if (handle < 0)
        return -1;
    if (mode < 0 || (mode > 0) == (blocking != 0))
        return 1;
    // The present flags are read first so that only O_NONBLOCK changes and the others survive.
    int flags = fcntl(handle, F_GETFL);
    if (flags < 0)
        return -1;
    flags = mode > 0 ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
    if (fcntl(handle, F_SETFL, flags) != 0)
        return -1;
    blocking = mode > 0 ? 1 : 0;
    return 1;
}

void AddressText(const sockaddr_in& address, char* text, int textSize)
{
    // Starting empty gives the caller an empty text if the conversion fails.
    char dotted[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof dotted);
    snprintf(text, static_cast<size_t>(textSize), "%s", dotted);
}

} // namespace UASocketUtils
