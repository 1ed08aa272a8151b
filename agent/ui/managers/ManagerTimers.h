#pragma once
// restartTimer: both managers' way to (re)start a repeating timer held in a
// member: the previous timer (if any) is stopped and deleted later, a new
// one (child of `owner`) with the interval is connected to the receiver's
// slot (a SLOT() text) and started. GUI thread only.
class QObject;
class QTimer;

void restartTimer(QObject* owner, QTimer*& timer, int intervalMs, QObject* receiver, const char* slot);

// Stops the timer held in the member, deletes it later and forgets it.
void releaseTimer(QTimer*& timer);
