// The program's default log goes into a folder of its own, written at once.
#include "testing/AppLogFolder.h"

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

} // namespace
