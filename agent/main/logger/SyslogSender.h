#pragma once
// One line to a syslog server: a UDP datagram from and to port 514 holding
// the line and a line feed. The server is an IP address in text form (IPv4
// or IPv6); a host name is not resolved. Sending errors are silent: no
// answer is awaited and a failed bind of the source port is ignored.
#include <string>

namespace trc {

constexpr int kSyslogPort = 514;

// False when nothing was sent (no server, an address that does not parse,
// a failed send).
bool SendSyslogLine(const std::string& server, const std::string& line);

} // namespace trc
