#pragma once
// The lock of one control: hidden, preset (the sign-in check boxes whose
// value lives in a setting), disabled or released.
#include "agent/ui/base/LockManager.h"

class QObject;

namespace LockState {

// The frame flag that shows "Locked by the Administrator" on a settings
// item frame and disables it.
constexpr int kFrameLockedFlag = 0x1000;

// True unless the text is empty, "0" or "false" in any case; false when
// absent.
bool isHidden(const QVariant& hidden);

// Locks (lock) or releases one control, a widget or an action. A frame of
// the configuration dialog gets frameFlags and frameExtra instead. The
// entry's value becomes the text stored for a value-bound check box and is
// dropped for any other control.
void setState(QObject* control, bool lock, int frameFlags, int frameExtra, LockEntry& entry);

} // namespace LockState
