#include "manager/network/ResolverConfig.h"

#include <fstream>
#include <sstream>

namespace Network {

bool ReadResolverConfig(const std::string& path, SResolverConfig& config)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string keyword, value;
        if (!(words >> keyword >> value) || keyword[0] == '#' || keyword[0] == ';')
            continue;
        if (keyword == "nameserver" && config.firstNameServer.empty())
            config.firstNameServer = value;
        else if ((keyword == "domain" || keyword == "search") && config.domain.empty())
            config.domain = value;
    }
    return true;
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace

bool CResolverConfigFile::Read(SResolverConfig& config)
{
    std::lock_guard<std::mutex> guard(m_lock);
    struct stat now {};
    if (stat(m_path.c_str(), &now) != 0) {
        m_read = false;
        return false;
    }
    if (!m_read || !SameFile(now, m_seen)) {
        SResolverConfig fresh;
        m_read = ReadResolverConfig(m_path, fresh);
        if (!m_read)
            return false;
        m_config = fresh;
        m_seen = now;
    }
    config = m_config;
    return true;
}

} // namespace Network
