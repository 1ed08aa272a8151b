#pragma once
// The test gatekeeper's TCP connections to the station's TTS listening
// port (server-opened signalling): each from a loopback address of its
// choice, numbered from 1 in the order made, watched for the station
// closing them.
#include <cstdint>
#include <string>
#include <vector>

namespace TestH323 {

class CGatekeeperConnects {
public:
    CGatekeeperConnects() = default;
    ~CGatekeeperConnects();
    CGatekeeperConnects(const CGatekeeperConnects&) = delete;
    CGatekeeperConnects& operator=(const CGatekeeperConnects&) = delete;

    // Connects from 127.0.0.<from> to 127.0.0.1:port; empty, or what failed.
    std::string Connect(int from, uint16_t port);
    // Empty once the station closed connection `number` within `waitMs`.
    std::string WaitClosed(int number, int waitMs);
    // Empty while connection `number` is open (the station has not closed it).
    std::string CheckOpen(int number);

private:
    int Socket(int number) const;

    std::vector<int> m_sockets;
};

} // namespace TestH323
