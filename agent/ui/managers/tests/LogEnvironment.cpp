// The test program's application log, for the tests that read it, and the
// web engine's start-up (the browser and single-sign-on windows): its
// schemes come before the application; its sandbox cannot run in the test
// container, and there is no GPU.
#include "agent/ui/dialogs/web/KORPSAMLWebView.h"
#include "testing/AppLogFolder.h"
#include "testing/qt/QtTestMain.h"

#include <QCoreApplication>

namespace {

void BeforeApplication()
{
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    KORPSAMLWebView::registerUrlScheme();
}
const bool g_beforeApplication = QeltoTest::RunBeforeApplication(&BeforeApplication);

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

} // namespace
