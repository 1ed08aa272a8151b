#include "core/data/CalendarRecords.h"

QELTO_CALENDAR_RECORDS(QELTO_FIELD_CODE)
