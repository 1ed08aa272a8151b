#include "core/data/HistoryRecords.h"

QELTO_HISTORY_RECORDS(QELTO_FIELD_CODE)
