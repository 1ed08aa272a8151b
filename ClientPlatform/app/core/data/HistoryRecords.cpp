/*
 * Turns the header's list of history records into their compiled code.
 */
#include "core/data/HistoryRecords.h"

QELTO_HISTORY_RECORDS(QELTO_RECORD_CODE)
