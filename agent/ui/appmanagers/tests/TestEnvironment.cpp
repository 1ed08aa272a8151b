// The program's log, meta-types and configuration, once: the core's
// parameters and the application's settings (config-spec.xml) in a data
// folder of the program's own.
#include "testing/AppLogFolder.h"
#include "testing/AppSettingsEnvironment.h"
#include "testing/TreePaths.h"

#include "agent/ui/base/UiRecords.h"

namespace {

// The application's meta-types, once the settings are up.
class MetaTypes : public testing::Environment {
public:
    void SetUp() override { RegisterUiMetaTypes(); }
};

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);
testing::Environment* const g_configuration =
    testing::AddGlobalTestEnvironment(new AppSettingsEnvironment(TestTree::SourcePath("config")));
testing::Environment* const g_metaTypes = testing::AddGlobalTestEnvironment(new MetaTypes);

} // namespace
