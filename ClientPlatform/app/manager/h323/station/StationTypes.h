#pragma once
// The values the H.323 station model keeps per button: button classes and
// modules, lamp types and states, and the button record itself.
#include "core/base/StringW.h"

#include <cstdint>

namespace H323Control {

constexpr int kMaxButtons = 150;      // button indexes 0 to 149
constexpr int kButtonModuleCount = 7; // rows of the button cross reference
constexpr int kFixedButtonCount = 7;

// The fixed buttons a reset makes, by index.
enum eFixedButton : int {
    FIXED_BUTTON_HOLD = 0,
    FIXED_BUTTON_TRANSFER = 1,
    FIXED_BUTTON_CONFERENCE = 2,
    FIXED_BUTTON_DROP = 3,
    FIXED_BUTTON_LAST_NUMBER = 4,
    FIXED_BUTTON_SEND_CALLS = 5,
    FIXED_BUTTON_BOGUS = 6,
};

enum ButtonClass : int {
    BUTTON_CLASS_NONE = -1,
    BUTTON_CLASS_CALL_APPEARANCE = 0,
    BUTTON_CLASS_BRIDGED_APPEARANCE = 1,
    BUTTON_CLASS_FEATURE = 2,
    BUTTON_CLASS_FEATURE_WITH_DIGITS = 3,
};

enum ButtonModule : int {
    BUTTON_MODULE_NONE = -1,
    BUTTON_MODULE_PRIMARY = 0,
    BUTTON_MODULE_FEATURE = 1,
    BUTTON_MODULE_COVERAGE = 2,
    BUTTON_MODULE_DISPLAY = 3,
    BUTTON_MODULE_BUSY_LAMP_FIELD = 5,
};

enum LampType : int {
    LAMP_RED = 0,
    LAMP_GREEN = 1,
};

// Lamp states as the call server sends them (low four bits).
enum LampState : int {
    LAMP_STATE_UNDEFINED = -1,
    LAMP_STATE_OFF = 0,
    LAMP_STATE_WINK = 2,
    LAMP_STATE_INVERTED_WINK = 3,
    LAMP_STATE_FLASH = 8,
    LAMP_STATE_INVERTED_FLASH = 9,
    LAMP_STATE_FLUTTER = 10,
    LAMP_STATE_BROKEN_FLUTTER = 13,
    LAMP_STATE_STEADY_ON = 15,
};

// Hook states of the station (uplink hook changes and the model's field).
enum HookState : int {
    HOOK_ON = 1,
    HOOK_OFF = 2,
    HOOK_FLASH = 3,
    HOOK_ON_SHARED_CONTROL = 4,
    HOOK_OFF_SHARED_CONTROL = 5,
};

// The phone-module bits of the station (PhoneModuleFlags).
enum PhoneModuleFlags : uint32_t {
    PHONE_MODULE_B = 1,
    PHONE_MODULE_A = 16,
    PHONE_MODULE_C = 256,
    PHONE_MODULE_EXPANSION = 4096,
};

// One button of the station, as a freshly made record has it.
struct CH323Button {
    int buttonClass = BUTTON_CLASS_NONE;
    int16_t typeCode = 999; // the call server's button-type code
    int module = BUTTON_MODULE_NONE;
    int16_t number = -1; // the button's number on its module
    int redLamp = LAMP_STATE_UNDEFINED;
    int greenLamp = LAMP_STATE_UNDEFINED;
    Utils::CStringW auxInfo;
    Utils::CStringW label2;
    Utils::CStringW label; // the key word of the type code
    int call = -1;         // index of the call shown on the button
    bool callInfoChanged = false;
    Utils::CStringW callName;
    Utils::CStringW callNumber;
    int relatedTask = -1; // the pending task waiting on the button
    bool infoFromEscT = false;
};

} // namespace H323Control
