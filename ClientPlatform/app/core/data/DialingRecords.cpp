#include "core/data/DialingRecords.h"

QELTO_DIALING_RECORDS(QELTO_FIELD_CODE)
