// The program's log and settings, once: the core's parameters and the
// application's settings (config-spec.xml) in a data folder of its own.
#include "testing/AppLogFolder.h"
#include "testing/AppSettingsEnvironment.h"
#include "testing/TreePaths.h"

namespace {

testing::Environment* const g_callViewsLog = testing::AddGlobalTestEnvironment(new AppLogFolder);
testing::Environment* const g_callViewsSettings =
    testing::AddGlobalTestEnvironment(new AppSettingsEnvironment(TestTree::SourcePath("config")));

} // namespace
