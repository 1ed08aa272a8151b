// The program's log and settings, once, in a data folder of its own.
#include "testing/AppLogFolder.h"
#include "testing/AppSettingsEnvironment.h"

namespace {

testing::Environment* const g_shotsLog = testing::AddGlobalTestEnvironment(new AppLogFolder);
testing::Environment* const g_shotsSettings =
    testing::AddGlobalTestEnvironment(new AppSettingsEnvironment(QELTO_CONFIG_SPEC_DIR));

} // namespace
