#include "agent/ui/dialogs/web/WebEngineParts.h"

#include "agent/main/logger/trace/Trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace {

const char* const kModulePath = "/../lib/qelto/qelto-webengine.so";
const char* const kEntry = "qelto_web_engine_parts";

ISSLErrorPrompt* g_sslErrorPrompt = nullptr;
IWebEngineParts* g_parts = nullptr;
bool g_loadTried = false;

IWebEngineParts* LoadModule()
{
    const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1String(kModulePath));
    // The module's own references to the program resolve against the
    // program's symbols; it brings only the engine's libraries.
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        WEQ_TRACE().SetLevel(3) << "The web engine could not be loaded: " << dlerror();
        return nullptr;
    }
    using Entry = IWebEngineParts* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(module, kEntry));
    if (!entry) {
        WEQ_TRACE().SetLevel(3) << "The web engine could not be loaded: " << path
                                     << " has no " << kEntry;
        return nullptr;
    }
    WEQ_TRACE() << "Web engine loaded from " << path;
    // The module stays loaded for the program's life.
    return entry();
}

} // namespace

void BrowserTab::setSSLErrorPrompt(ISSLErrorPrompt* prompt)
{
    g_sslErrorPrompt = prompt;
}

ISSLErrorPrompt* BrowserTab::sslErrorPrompt()
{
    return g_sslErrorPrompt;
}

namespace WebEngine {

IWebEngineParts* Parts()
{
    if (!g_parts && !g_loadTried) {
        g_loadTried = true;
        g_parts = LoadModule();
    }
    return g_parts;
}

void UseParts(IWebEngineParts* parts)
{
    g_parts = parts;
}

} // namespace WebEngine
