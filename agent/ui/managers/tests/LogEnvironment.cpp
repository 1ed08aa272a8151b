// The test program's log and web engine start-up.
#include "agent/ui/managers/tests/TestProgram.h"
