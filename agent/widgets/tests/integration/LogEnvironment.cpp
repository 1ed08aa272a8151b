// The application log of the test program, for the fixture that reads it.
#include "testing/AppLogFolder.h"

namespace {

testing::Environment* const g_widgetsLog = testing::AddGlobalTestEnvironment(new AppLogFolder);

} // namespace
