// The program's log and settings, once, in a data folder of its own.
#include "testing/AppLogFolder.h"
#include "testing/AppSettingsEnvironment.h"
#include "testing/TreePaths.h"

namespace {

testing::Environment* const g_shotsLog = testing::AddGlobalTestEnvironment(new AppLogFolder);
testing::Environment* const g_shotsSettings =
    testing::AddGlobalTestEnvironment(new AppSettingsEnvironment(TestTree::SourcePath("config")));

} // namespace
