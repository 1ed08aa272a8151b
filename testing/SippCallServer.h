#pragma once
// Test helper: the options that make sipp the station's call server: at
// 127.0.0.2 (the configuration takes no server at 127.0.0.1), sending its
// requests to the station's SIP port, and writing what it exchanged.
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "testing/SippPeer.h"

#include <string>
#include <vector>

namespace TestPeers {

inline std::vector<std::string> SippCallServerOptions(const CSippPeer& sipp)
{
    const std::string station =
        "127.0.0.1:" +
        std::to_string(Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::DefaultSipPort, 0));
    std::vector<std::string> options{"-m", "100", "-nr", "-i", "127.0.0.2", "-rsa", station};
    for (const std::string& option : sipp.MessageTraceOptions())
        options.push_back(option);
    return options;
}

} // namespace TestPeers
