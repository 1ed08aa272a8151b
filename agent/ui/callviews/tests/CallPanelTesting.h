#pragma once
// Helpers of the call panel's tests: a panel with a clock the test sets,
// sessions in a given state, and the panel's parts by their object names.
#include "agent/ui/callviews/CallPanel.h"

#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVariant>

#include <memory>

namespace PanelTest {

// The fifteen buttons by their object names, in layout order.
inline const QStringList& ButtonNames()
{
    static const QStringList names = {
        "CallPanel_InitCallBtn",         "CallPanel_SOInitBtn",         "CallPanel_AcceptCallBtn",
        "CallPanel_JoinCallBtn",         "CallPanel_TransferBtn",       "CallPanel_ConferenceBtn",
        "CallPanel_CompletTransferBtn",  "CallPanel_EnableDTMFBtn",     "CallPanel_CompleteConferenceBtn",
        "CallPanel_HoldCallBtn",         "CallPanel_RetrieveCallBtn",   "CallPanel_RejectCallBtn",
        "CallPanel_SODropBtn",           "CallPanel_CompletePendingOperationBtn",
        "CallPanel_CancelPendingOperationBtn"};
    return names;
}

inline const QStringList& TimerNames()
{
    static const QStringList names = {"m_pRingingTimer", "m_pCallTimer", "m_pHeldTimer", "m_pConferenceTimer",
                                      "m_pDialingTimer"};
    return names;
}

struct Panel {
    unsigned int now = 1'700'000'000;
    CLockManager* locks = nullptr;
    std::unique_ptr<CallPanel> panel = std::make_unique<CallPanel>(1, locks);

    Panel()
    {
        panel->setClock([this] { return now; });
    }

    // Hands the panel the session and switches to its face, as the
    // container does.
    void show(const SessionDetails& details) const
    {
        panel->setCallerDetails(details);
        panel->switchFace(static_cast<CallState>(details.callState), details.outgoing, details.startTime);
    }

    QStringList shownButtons() const
    {
        QStringList shown;
        for (const QString& name : ButtonNames())
            if (!button(name)->isHidden())
                shown << name;
        return shown;
    }
    QStringList runningTimers() const
    {
        QStringList running;
        for (const QString& name : TimerNames())
            if (panel->findChild<QTimer*>(name)->isActive())
                running << name;
        return running;
    }
    QToolButton* button(const QString& name) const { return panel->findChild<QToolButton*>(name); }
    QLabel* label(const char* name) const { return panel->findChild<QLabel*>(name); }
    QString status() const { return label("m_pCallStatusLabel")->text(); }
    QString timerText() const { return label("m_pTimerLabel")->text(); }
    QString statusIcon() const { return label("m_pCallStatusIconLabel")->property("name").toString(); }
    QString callType() const { return label("m_pCallTypeIcon")->property("name").toString(); }
    QString name() const { return panel->property("name").toString(); }
    template <typename T>
    T* child(const char* name) const
    {
        return panel->findChild<T*>(name);
    }
};

inline SessionDetails Session(int state, int id = 21)
{
    SessionDetails details(id, 1);
    details.callState = state;
    details.displayName = "Ada Lovelace";
    details.remoteAddress = "5551234@example.com";
    return details;
}

} // namespace PanelTest
