#include "agent/ui/dialogs/webengine/EngineParts.h"

#include "agent/ui/dialogs/webengine/BrowserControl.h"
#include "agent/ui/dialogs/webengine/KORPSAMLWebView.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QWebEngineSettings>
#include <QtWebEngine/qtwebengineglobal.h>

namespace {

// The engine shares its OpenGL context with the views' windows. A program
// that links the engine in has the application make it; a program that
// loads this module later has none yet, and the engine makes it now, before
// its first view.
void ShareOpenGLContext()
{
    if (QCoreApplication::instance() && !QOpenGLContext::globalShareContext())
        QtWebEngine::initialize();
}

} // namespace

EngineParts& EngineParts::Instance()
{
    static EngineParts parts;
    return parts;
}

EngineParts::EngineParts()
{
    KORPSAMLWebView::registerUrlScheme();
}

BrowserTab* EngineParts::newBrowserTab(CPolicyManager* policyManager, QWidget* parent)
{
    ShareOpenGLContext();
    if (!m_defaultsSet) {
        m_defaultsSet = true;
        QWebEngineSettings::defaultSettings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
        QWebEngineSettings::defaultSettings()->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    }
    return new BrowserControl(policyManager, parent);
}

SingleSignOnView* EngineParts::newSingleSignOnView(QWidget* parent)
{
    ShareOpenGLContext();
    return new KORPSAMLWebView(parent);
}

IWebEngineParts* qelto_web_engine_parts()
{
    return &EngineParts::Instance();
}
