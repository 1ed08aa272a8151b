/*
 * Turns a state number into its display text by using it as the index of a table, so the order of
 * the texts must follow the values of eRASState.
 */
#include "manager/h323/ras/RASState.h"

namespace H323 {

const char* RASStateName(int state)
{
    static const char* const kNames[] = {"uninitialized", "idle",          "discovering",  "registering", "registered",
                                         "TCP wait",      "ARQ SENT",      "ACF DONE",     "ARE_UTHERE",  "REG ERR",
                                         "UREG DONE",     "KEEPALIVE ERR", "unregistering"};
    // The table has 13 texts: 12 gives "unregistering", while 13 and -1 give the empty text.
    if (state < 0 || state >= int(sizeof kNames / sizeof kNames[0]))
        return "";
    return kNames[state];
}

} // namespace H323
