#include "core/data/CalendarRecords.h"

QELTO_CALENDAR_RECORDS(QELTO_RECORD_CODE)
