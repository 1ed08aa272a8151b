#pragma once
// The block of system facts that opens each new file of an application log.
#include <string>

namespace trc {

// Lines, each with a line end: the version, the revisions, the operating
// system, the process id, the host name and the network adapters.
std::string SystemInfoHeader();

} // namespace trc
