#pragma once
// Remote copy of the log: each line as one UDP datagram to a log collector
// (port 54,000 by default), in the same frame as the syslog output.
#include "core/log/UdpLogAdaptor.h"

namespace Utils {

class CRemoteLogger : public CUdpLogAdaptor {
public:
    static constexpr int kDefaultPort = 54000;
    // The largest UDP payload over IPv4.
    static constexpr size_t kMaxDatagram = 65507;

    CRemoteLogger() : CUdpLogAdaptor("CRemoteLogger", kDefaultPort) {}

    void Write(const CLogEntry& entry) override;
};

} // namespace Utils
