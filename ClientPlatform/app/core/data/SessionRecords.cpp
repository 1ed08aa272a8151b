#include "core/data/SessionRecords.h"

QELTO_SESSION_RECORDS(QELTO_RECORD_CODE)
