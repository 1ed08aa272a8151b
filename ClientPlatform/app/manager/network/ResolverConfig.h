#pragma once
// What the resolver configuration file (resolv.conf format) says about the
// workstation's DNS: the first "nameserver" and the first "domain" or
// "search" entry. Read without any network traffic.
#include <string>

namespace Network {

struct SResolverConfig {
    std::string firstNameServer;
    std::string domain;
};

// False when the file cannot be read.
bool ReadResolverConfig(const std::string& path, SResolverConfig& config);

} // namespace Network
