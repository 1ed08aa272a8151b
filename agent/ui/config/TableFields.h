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

// The fields of a greeting record (the models answer them in role 256).
enum class GreetingsFields : int {
    Id = 0,
    KXZ = 1,
    Description = 2,
    AutoPlay = 3,
    FilePath = 4,
    Duration = 5,
    OrderId = 7,
    Play = 8,
    Select = 9,
    Menu = 10,
};

Q_DECLARE_METATYPE(ReasonCodesFields)
Q_DECLARE_METATYPE(GreetingsFields)
Q_DECLARE_METATYPE(ScreenPopFields)
