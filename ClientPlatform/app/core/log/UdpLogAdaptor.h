#pragma once
// Base of the log outputs that send each line as one UDP datagram (syslog and
// remote copy). Sends with its own POSIX socket: the socket classes log, and a
// log output must never write through the logger.
//
// The datagram is a syslog line, facility local0:
//   <PRI>yyyy-MM-dd hh:mm:ss<TAB>HOST PID: -NoUTC yyyy000 1 | [USER ]TAG [TID] CATEGORY | text
// HOST is the station's address given to the logger, else the host name.
#include "core/base/LogAdaptor.h"
#include "core/base/StringA.h"

#include <mutex>
#include <string>
#include <sys/socket.h>

namespace Utils {

class CUdpLogAdaptor : public ILogAdaptor {
public:
    ~CUdpLogAdaptor() override;
    CUdpLogAdaptor(const CUdpLogAdaptor&) = delete;
    CUdpLogAdaptor& operator=(const CUdpLogAdaptor&) = delete;

    // Host name or address and port of the receiver (the default port for a
    // port of 0 or out of range); used from the next Start().
    void SetServer(const wchar_t* host, int port);
    CStringA GetServerHost() const;
    int GetServerPort() const;

    bool Start() override;  // resolves the receiver and opens the socket
    void Stop() override;
    bool IsStarted() const override;

protected:
    CUdpLogAdaptor(const char* name, int defaultPort);

    // Sends the entry in the syslog frame, cut to at most maxBytes bytes
    // (never inside a UTF-8 character).
    void SendFrame(const CLogEntry& entry, const std::string& user, size_t maxBytes);

private:
    const char* m_name;
    int m_defaultPort;
    mutable std::mutex m_lock;
    std::string m_host;
    int m_port;
    int m_socket = -1;
    sockaddr_storage m_address{};
    socklen_t m_addressLength = 0;
    std::string m_hostName;  // this machine's name, when the logger has no address
    std::string m_frame;     // reused for each datagram
};

} // namespace Utils
