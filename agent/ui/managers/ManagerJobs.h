#pragma once
// Runs a slot of another job of the same manager by its name (no
// arguments), so that a job's file builds before the file of the job it
// hands over to has landed (the station sign-out, the rest of the sign-in
// chain). A manager without that slot writes one WRN line. GUI thread only.
class QObject;

void RunManagerSlot(QObject* manager, const char* slot);
