#pragma once
// The program's wait for the core's "started": the UI manager shows each
// step of the start-up (its main window with the step's text in the
// full-window mode) while the GUI thread keeps its windows drawn, input
// held back, until the core has started or the bound has passed.
#include "agent/bridge/StartupWait.h"

#include <QObject>

#include <atomic>

class BaseUIManager;

// What the start-up window says for a step of the core's start: the
// status text ("NetworkInit", "SecurityInit", ...) or the certificate
// wait's display text with its data ("display_wait_mycert", "2 secs") in
// words a person reads; a text it does not know reads as the start going on.
QString StartupStepText(const QString& text, const QString& data);

class StartupProgress : public QObject, public IStartupWait {
    Q_OBJECT
public:
    explicit StartupProgress(BaseUIManager& ui);

    void wait(uint32_t boundMs) override;
    // Any thread; shown on the GUI thread while the start-up lasts.
    void progress(const QString& text, const QString& data) override;
    void started() override;

signals:
    void stepReached(const QString& text);
    void startEnded();

private:
    void show(const QString& text);

    BaseUIManager& m_ui;
    std::atomic<bool> m_started{false};
    bool m_waitOver = false;
};
