#pragma once
// Log output to a syslog server over UDP (port 514 by default); datagrams
// longer than kMaxDatagram bytes are cut.
#include "core/log/UdpLogAdaptor.h"

namespace Utils {

class CSysLogger : public CUdpLogAdaptor {
public:
    static constexpr int kDefaultPort = 514;
    static constexpr size_t kMaxDatagram = 1024;

    CSysLogger() : CUdpLogAdaptor("CSysLogger", kDefaultPort) {}

    // The logged-in user, named in each line.
    void SetUserName(const wchar_t* userName);
    void Write(const CLogEntry& entry) override;

private:
    std::mutex m_userLock;
    std::string m_userName;
};

} // namespace Utils
