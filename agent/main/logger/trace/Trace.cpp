/*
 * Emits the one compiled copy of the trace template that the header's extern declaration makes
 * other files link against.
 */
#include "agent/main/logger/trace/Trace.h"

namespace trc {

template class CTrace<CWEQLogger>;

} // namespace trc
