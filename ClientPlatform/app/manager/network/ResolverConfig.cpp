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

} // namespace Network
