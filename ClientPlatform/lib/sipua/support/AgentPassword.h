#pragma once
// The URI parameter that carries an agent's password. Every log line that
// may hold a request URI or an event payload looks for it before writing.
#include <cstddef>

namespace ZHSIP {

constexpr char kAgentPasswordParameter[] = "qelto-zq-agent-password";

// Where the parameter's name begins in the first `length` bytes of `text`,
// at or after `from`, without regard to case; `length` when nowhere.
size_t FindAgentPassword(const char* text, size_t length, size_t from = 0);

} // namespace ZHSIP
