// The application log of the test program, for the tests that read it.
#include "testing/AppLogFolder.h"

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

} // namespace
