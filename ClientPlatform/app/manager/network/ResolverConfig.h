#pragma once
// What the resolver configuration file (resolv.conf format) says about the
// workstation's DNS: the first "nameserver" and the first "domain" or
// "search" entry. Read without any network traffic.
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <utility>

namespace Network {

struct SResolverConfig {
    std::string firstNameServer;
    std::string domain;
};

// False when the file cannot be read.
bool ReadResolverConfig(const std::string& path, SResolverConfig& config);

// One resolver file, read again only when it has changed (another file, size
// or modification time): a log-in asks for the DNS server and the host's
// domain several times in a row. Safe to use from several threads.
class CResolverConfigFile {
public:
    explicit CResolverConfigFile(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }

    // False when the file cannot be read.
    bool Read(SResolverConfig& config);

private:
    const std::string m_path;
    std::mutex m_lock;
    bool m_read = false;
    struct stat m_seen {};
    SResolverConfig m_config;
};

} // namespace Network
