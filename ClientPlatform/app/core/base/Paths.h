#pragma once
// The application's folder roots and the checks on paths built from outside
// text.
#include "core/base/StringA.h"
#include "core/base/StringW.h"

namespace Utils {

// The folder of the configuration files: $XDG_CONFIG_HOME/qelto-agent
// (~/.config/qelto-agent by default), or $QELTO_AGENT_HOME when that is set.
CStringW GetConfigRoot();
// The folder of data, certificates, caches and logs: $XDG_DATA_HOME/qelto-agent
// (~/.local/share/qelto-agent by default), or $QELTO_AGENT_HOME when set.
CStringW GetDataRoot();

// True when a text taken from outside (a user name, a file name sent by a
// server) may be used as one component of a path: not empty, not ".", and
// without "/", "\", ".." or the character 0.
bool IsSafePathComponent(const CStringW& component);

// The file-system form of a path: "\" separators become "/", the text UTF-8.
CStringA ToNativePath(const CStringW& path);

} // namespace Utils
