#pragma once
// Include once per test program that opens browser tabs or single-sign-on
// views: the program links the web engine's widgets in and hands them over
// before its application exists, when the engine still takes its schemes.
// The engine's sandbox cannot run in the test container, and there is no
// GPU.
#include "agent/ui/dialogs/web/WebEngineParts.h"
#include "agent/ui/dialogs/webengine/EngineParts.h"
#include "testing/qt/QtTestMain.h"

#include <QCoreApplication>

namespace {

void StartWebEngineForTests()
{
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    WebEngine::UseParts(&EngineParts::Instance());
}
const bool g_webEngineStarted = QeltoTest::RunBeforeApplication(&StartWebEngineForTests);

} // namespace
