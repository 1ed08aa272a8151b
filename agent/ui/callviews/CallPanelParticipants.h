/*
 * Provides CConferenceParticipantsButton from its own header if present, otherwise as a plain push
 * button that ignores the conference id; a macro tells which.
 */
#pragma once
// TEMPORARY until the participants button lands in agent/widgets.
#if __has_include("agent/widgets/ConferenceParticipantsButton.h")
#include "agent/widgets/ConferenceParticipantsButton.h"
#define QELTO_HAS_PARTICIPANTS_BUTTON 1
#else
#include <QPushButton>
class CConferenceParticipantsButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    void setConferenceId(int) {}
};
#define QELTO_HAS_PARTICIPANTS_BUTTON 0
#endif
