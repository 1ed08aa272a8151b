#pragma once
// The web engine's widgets as the browser window and the single-sign-on
// window get them (WebEngine::Parts()): built into this module, which the
// program loads on first use; test programs link it in and hand it over.
// GUI thread only.
#include "agent/ui/dialogs/web/WebEngineParts.h"

class EngineParts : public IWebEngineParts {
public:
    // The one instance. Its making declares the callback scheme, before any
    // view exists.
    static EngineParts& Instance();

    // The first tab also sets the engine's defaults (plug-ins, images).
    BrowserTab* newBrowserTab(CPolicyManager* policyManager, QWidget* parent) override;
    SingleSignOnView* newSingleSignOnView(QWidget* parent) override;

private:
    EngineParts();

    bool m_defaultsSet = false;
};

// The module's entry, found by name when the program loads it.
extern "C" __attribute__((visibility("default"))) IWebEngineParts* qelto_web_engine_parts();
