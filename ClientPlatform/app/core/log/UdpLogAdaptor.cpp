#include "core/log/UdpLogAdaptor.h"

#include "core/base/StringW.h"
#include "core/base/TextConversion.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <unistd.h>

namespace Utils {

namespace {

constexpr int kFacilityLocal0 = 16;

void CutUtf8(std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return;
    size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    text.resize(n);
}

} // namespace

CUdpLogAdaptor::CUdpLogAdaptor(const char* name, int defaultPort)
    : m_name(name), m_defaultPort(defaultPort), m_port(defaultPort)
{
}

CUdpLogAdaptor::~CUdpLogAdaptor()
{
    Stop();
}

void CUdpLogAdaptor::SetServer(const wchar_t* host, int port)
{
    std::string text = host ? WideToUtf8(CStringW(host)).GetString() : "";
    std::lock_guard<std::mutex> guard(m_lock);
    m_host = std::move(text);
    m_port = port > 0 && port <= 65535 ? port : m_defaultPort;
}

CStringA CUdpLogAdaptor::GetServerHost() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return CStringA(m_host.c_str());
}

int CUdpLogAdaptor::GetServerPort() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_port;
}

bool CUdpLogAdaptor::Start()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_socket >= 0)
        return true;
    if (m_host.empty()) {
        fprintf(stderr, "%s: no server set\n", m_name);
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(m_port);
    int rc = getaddrinfo(m_host.c_str(), port.c_str(), &hints, &found);
    if (rc != 0 || !found) {
        fprintf(stderr, "%s: cannot resolve '%s': %s\n", m_name, m_host.c_str(), gai_strerror(rc));
        return false;
    }
    int fd = socket(found->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        fprintf(stderr, "%s: cannot open a UDP socket: %s\n", m_name, strerror(errno));
        freeaddrinfo(found);
        return false;
    }
    memcpy(&m_address, found->ai_addr, found->ai_addrlen);
    m_addressLength = found->ai_addrlen;
    freeaddrinfo(found);
    char hostName[256] = {};
    gethostname(hostName, sizeof hostName - 1);
    m_hostName = hostName;
    m_socket = fd;
    return true;
}

void CUdpLogAdaptor::Stop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_socket >= 0) {
        close(m_socket);
        m_socket = -1;
    }
}

bool CUdpLogAdaptor::IsStarted() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_socket >= 0;
}

void CUdpLogAdaptor::SendFrame(const CLogEntry& entry, const std::string& user, size_t maxBytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_socket < 0)
        return;
    const int severity = std::clamp(entry.level, 0, 7);
    const std::string_view seconds = entry.time.substr(0, 19);  // without the milliseconds
    const std::string_view year = entry.time.substr(0, 4);
    std::string_view text = entry.message;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);

    char head[64];
    snprintf(head, sizeof head, "<%d>", kFacilityLocal0 * 8 + severity);
    m_frame.assign(head).append(seconds).append("\t");
    m_frame.append(entry.localAddress.empty() ? std::string_view(m_hostName) : entry.localAddress);
    snprintf(head, sizeof head, " %d: -NoUTC ", static_cast<int>(getpid()));
    m_frame.append(head).append(year).append("000 1 | ");
    if (!user.empty())
        m_frame.append(user).append(" ");
    snprintf(head, sizeof head, " [%lld] ", static_cast<long long>(entry.threadId));
    m_frame.append(entry.levelTag).append(head).append(entry.categoryName).append(" | ").append(text);
    CutUtf8(m_frame, maxBytes);
    // A lost datagram is not reported: UDP logging is best effort.
    sendto(m_socket, m_frame.data(), m_frame.size(), MSG_NOSIGNAL,
           reinterpret_cast<const sockaddr*>(&m_address), m_addressLength);
}

} // namespace Utils
