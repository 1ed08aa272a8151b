#pragma once
// What both UI managers decide alike about calls: the DTMF codes of a
// keypad key and what the tray shows when a session leaves. Pure
// functions.
#include "agent/ui/base/UIKeys.h"

#include <cstdint>
#include <optional>

namespace CallRules {

// The voice-mail number (text).
constexpr int32_t kVoiceMailNumberSetting = 773;

// The session call states the managers react to.
constexpr int kCallStateRinging = 2;
constexpr int kCallStateActive = 4;
constexpr int kCallStateServiceObserving = 14;

// The station button and the tone of a key: tone 23 + key (23-32 the
// digits, 33 "*", 34 "#"), button tone - 4. None for backspace, enter and
// anything else.
struct DtmfCodes {
    int button;
    int tone;
};
std::optional<DtmfCodes> dtmfCodes(int key);

// A session that becomes active or observed ends the ringing blink and
// starts the media-quality monitor.
bool isConnectedState(int callState);

// What the tray shows after a session left.
enum class TrayAfterRemoval {
    Idle,         // tray 0, the product's tool tip, blink and monitor stopped
    OnCall,       // tray 2, the product's tool tip, blink stopped
    StillRinging, // another call rings: the blink goes on
};
TrayAfterRemoval trayAfterRemoval(bool allSessionsIdle, bool ringingSession);

} // namespace CallRules
