/*
 * Rebuilds the menu from a copy of the conference's record when the menu is about to show, and
 * turns its drop entry into a signal with a session id. The id is stored on the entry while the
 * menu is built, so the signal names the participant who was last at that moment, even if the
 * conference has changed since.
 */
#include "ConferenceParticipantsButton.h"

#include "agent/bridge/application/CWEQAdaptor.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

namespace {
const char* const kRemoveIcon = ":/Icons/Resources/skins/default/icons/interact-btns/remove.svg";
const char* const kConnectionIdProperty = "connectionId";
} // namespace

CConferenceParticipantsButton::CConferenceParticipantsButton(QWidget* parent)
    : CPushButtonFocus(parent), m_menu(new QMenu(this))
{
    setMenu(m_menu);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_menu, &QMenu::aboutToShow, this, &CConferenceParticipantsButton::aboutToShow);
}

void CConferenceParticipantsButton::setVisible(bool visible)
{
    // isHidden is the button's own state; isVisible would also be false under a hidden panel and
    // miss the change. A second setVisible(true) in a row emits nothing.
    const bool wasHidden = isHidden();
    CPushButtonFocus::setVisible(visible);
    if (isHidden() != wasHidden)
        emit visibilityChanged(visible);
}

void CConferenceParticipantsButton::aboutToShow()
{
    m_menu->clear();
    // Clearing deletes the actions the menu owns, so the old pointer must not be kept.
    m_lastAction = nullptr;
    // A copy: the conference may end on the listener thread meanwhile.
    const auto record = CWEQAdaptor::Instance()->GetConferenceSessionDetails(m_conferenceId);
    // With a single participant, or a list not yet known, the menu stays empty.
    if (record && record->participants.size() > 1 && record->participantsKnown) {
        for (const SessionDetails& participant : record->participants) {
            const QString text = participant.displayName + ' ' + participant.getRemotePartyNumber();
            m_lastAction = m_menu->addAction(participant.muted ? tr("%1 (muted)").arg(text) : text);
            m_lastAction->setEnabled(false);
        }
        if (record->canDropLast) {
            m_menu->addSeparator();
            m_lastAction = m_menu->addAction(QIcon(kRemoveIcon), tr("Drop Last Participant"));
            m_lastAction->setObjectName(objectName() + "_ActDropConf");
            m_lastAction->setProperty(kConnectionIdProperty, record->participants.last().getSessionId());
            connect(m_lastAction, &QAction::triggered, this,
                    &CConferenceParticipantsButton::onDropParticipantTriggered);
        }
    }
    m_menu->setMinimumWidth(width());
    m_menu->move(mapToGlobal(rect().bottomLeft()));
    m_menu->show();
}

void CConferenceParticipantsButton::onDropParticipantTriggered()
{
    // The drop entry is added last, so m_lastAction is the action that was triggered.
    if (m_lastAction)
        emit dropParticipantClicked(m_lastAction->property(kConnectionIdProperty).toInt());
}
