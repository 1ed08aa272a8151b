// The call panel's participants button: its menu lists the participants of
// the conference (a muted one marked so), read afresh each time it opens,
// and offers to drop the last one where the conference allows it.
#pragma once

#include "agent/widgets/FocusButtons.h"

class QAction;
class QMenu;

class CConferenceParticipantsButton : public CPushButtonFocus {
    Q_OBJECT
public:
    explicit CConferenceParticipantsButton(QWidget* parent = nullptr);

    // The conference listed at the next opening.
    void setConferenceId(int id) { m_conferenceId = id; }
    int conferenceId() const { return m_conferenceId; }
    QMenu* participantsMenu() const { return m_menu; }

    // Reports each change of the button's own shown or hidden state (also
    // inside a hidden panel).
    void setVisible(bool visible) override;

signals:
    // The session id of the participant to drop.
    void dropParticipantClicked(int sessionId);
    void visibilityChanged(bool visible);

public slots:
    // Rebuilds the menu from the conference's record and shows it under the
    // button.
    void aboutToShow();

private slots:
    void onDropParticipantTriggered();

private:
    QMenu* m_menu;
    QAction* m_lastAction = nullptr;
    int m_conferenceId = -1;
};
