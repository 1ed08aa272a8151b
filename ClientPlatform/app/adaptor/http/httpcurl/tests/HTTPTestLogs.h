#pragma once
// Every log of the HTTP client's test run (the client's own lines and each
// peer's output) goes into one folder; at the end of the run the folder is
// searched for every secret the tests used.
#include "core/base/LogAdaptor.h"

#include <string>

namespace HTTPTestLogs {

// The folder every log of the run goes to; peers are given it.
const std::string& Folder();
// A text that no log may contain.
void AddSecret(const std::string& secret);
// A log output writing every line it is given to the file of that name in
// the folder; it lives to the end of the run.
Utils::ILogAdaptor& FileLog(const std::string& name);

} // namespace HTTPTestLogs
