#pragma once
// Include once per test program that opens browser tabs or single-sign-on
// views: the program links the web engine's widgets in and hands them over
// before its application exists, when the engine still takes its schemes.
// The engine's sandbox cannot run in the test container, and there is no
// GPU. The engine keeps its cache and cookies below the user's folders,
// where test programs run at once or one after another would share them:
// a page an earlier run cached from a server on the same port would be
// shown without being asked for, and programs at once lock each other's
// cookie store. Each test program has folders of its own.
#include "agent/ui/dialogs/web/WebEngineParts.h"
#include "agent/ui/dialogs/webengine/EngineParts.h"
#include "testing/TempDir.h"
#include "testing/qt/QtTestMain.h"

#include <QCoreApplication>

namespace {

void StartWebEngineForTests()
{
    static const TempDir engineFolders;
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(engineFolders.Path() + "/cache"));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(engineFolders.Path() + "/data"));
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    WebEngine::UseParts(&EngineParts::Instance());
}
const bool g_webEngineStarted = QeltoTest::RunBeforeApplication(&StartWebEngineForTests);

} // namespace
