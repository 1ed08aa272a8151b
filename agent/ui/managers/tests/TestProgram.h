#pragma once
// Include once per test program: its application log for the tests that
// read it (AppLogFolder), and the web engine's widgets for the browser and
// single-sign-on windows (EngineForTests.h).
#include "agent/ui/dialogs/webengine/tests/EngineForTests.h"
#include "testing/AppLogFolder.h"
#include "testing/qt/QtTestMain.h"

namespace {

testing::Environment* const g_programLog = testing::AddGlobalTestEnvironment(new AppLogFolder);

} // namespace
