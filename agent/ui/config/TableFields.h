#pragma once
// The fields the configuration pages' tables show, as the control layer's
// models answer them in Qt::UserRole (the screen-pop fields are the control
// layer's ScreenPopFields).
#include "agent/control/ScreenPopHelper.h"

#include <QMetaType>

enum class ReasonCodesFields : int {
    Id = 0,
    Type = 1,
    Value = 2,
    Description = 3,
    Default = 4,
    Lock = 5,
    Menu = 6,
    Select = 7,
};

enum class GreetingsFields : int {
    Id = 0,
    KXZ = 1,
    Description = 2,
    AutoPlay = 3,
    Menu = 10,
};

Q_DECLARE_METATYPE(ReasonCodesFields)
Q_DECLARE_METATYPE(GreetingsFields)
Q_DECLARE_METATYPE(ScreenPopFields)
