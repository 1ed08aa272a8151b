#pragma once
// The bridge's log lines: one entry of the application's default log under
// the writing operation's name.
#include <exception>
#include <string>

#include "core/base/StringW.h"

namespace Msg {
class CBaseMessage;
}

namespace Bridge {

enum eLevel : int {
    kCritical = 2,
    kError = 3,
    kWarning = 4,
    kInfo = 6,
    kDebug = 7,
};

// The text is written after ":", the line number and " | ".
void Log(const char* function, int line, int level, const std::string& text);

// Logs an exception under the operation's name: a standard one at ERR with
// its text, any other at CRT with "Unexpected exception".
void LogException(const char* function, const std::exception_ptr& exception);
// "Category: <n> Message ID: <type name> (<type id>)".
std::string MessageHeader(const Msg::CBaseMessage& message);
// The UTF-8 form of a wide text.
std::string Narrow(const Utils::CStringW& text);

} // namespace Bridge

// One line of the calling function at the line of the call.
#define BRIDGE_TRACE(function, level, text) Bridge::Log(function, __LINE__, level, text)
