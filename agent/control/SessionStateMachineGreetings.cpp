// The session state machine: the greeting played into an answered call.
#include "agent/control/SessionStateMachine.h"

void CSessionStateMachine::StopPlayingGreetings()
{
}
