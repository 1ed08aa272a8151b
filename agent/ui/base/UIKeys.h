#pragma once
// The keypad keys: what the dial pad emits and what the call panel and its
// DTMF input consume.
#include <QMetaType>

enum UIKeys : int {
    Key0 = 0,
    Key1 = 1,
    Key2 = 2,
    Key3 = 3,
    Key4 = 4,
    Key5 = 5,
    Key6 = 6,
    Key7 = 7,
    Key8 = 8,
    Key9 = 9,
    KeyStar = 10,
    KeyPound = 11,
    KeyBackspace = 12, // remove the last digit
    KeyDial = 13,      // dial, or finish the DTMF input
};

Q_DECLARE_METATYPE(UIKeys)
