#include "agent/main/logger/LogHeader.h"

#include "platform/sysinfo/SystemInfo.h"

#include <unistd.h>

#include <climits>

namespace trc {

namespace {

constexpr const char* kApplicationVersion = "2.0.6.26.3004";

std::string TypeName(int type)
{
    using namespace platform::sysinfo;
    switch (type) {
    case kTypeOther:
        return "Other";
    case kTypeEthernet:
        return "Ethernet";
    case kTypePpp:
        return "PPP";
    case kTypeLoopback:
        return "Lookback";
    default:
        return "Unknown type " + std::to_string(type);
    }
}

void AppendAdapters(std::string& header)
{
    int error = 0;
    const auto adapters = platform::sysinfo::Adapters(error);
    if (error != 0) {
        header += "GetAdaptersInfo failed with error: " + std::to_string(error) + "\n";
        return;
    }
    header += "Adapters information:\n";
    for (const auto& adapter : adapters) {
        header += "\tAdapter Index: \t" + std::to_string(adapter.index) + "\n";
        header += "\tAdapter Name: \t" + adapter.name + "\n";
        header += "\tAdapter Desc: \t" + adapter.description + "\n";
        header += "\tType: \t" + TypeName(adapter.type) + "\n";
        header += "\tIP Address: \t" + adapter.address + "\n";
        header += "\tIP Mask: \t" + adapter.mask + "\n";
        header += "\tGateway: \t" + adapter.gateway + "\n";
    }
}

} // namespace

std::string SystemInfoHeader()
{
    std::string header =
        std::string("Qelto Agent version: ") + kApplicationVersion + (sizeof(void*) == 8 ? " 64-bit\n" : " 32-bit\n");
    header += "Qelto Agent revision: \n";
    header += "Client Platform revision: \n";
    header += "OS info: ";
    const std::string version = platform::sysinfo::OsVersionText();
    if (!version.empty()) {
        header += version;
        // The word size of the system the process runs on.
        if (const auto wide = platform::sysinfo::Is64BitKernel())
            header += *wide ? " 64 bit" : " 32 bit";
    }
    header += "\n";
    header += "Process id: " + std::to_string(getpid()) + "\n";
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, sizeof host - 1);
    header += std::string("Host Name: ") + host + "\n";
    AppendAdapters(header);
    return header;
}

} // namespace trc
