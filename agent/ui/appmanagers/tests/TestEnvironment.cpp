// The program's log, parameter table and meta-types, once.
#include "testing/AppLogFolder.h"
#include "testing/TestConfiguration.h"

#include "agent/ui/base/UiRecords.h"

namespace {

class ParameterTable : public testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance()));
        RegisterUiMetaTypes();
    }
};

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);
testing::Environment* const g_table = testing::AddGlobalTestEnvironment(new ParameterTable);

} // namespace
