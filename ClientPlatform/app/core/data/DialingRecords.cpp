#include "core/data/DialingRecords.h"

QELTO_DIALING_RECORDS(QELTO_RECORD_CODE)
