#include "core/data/SearchRecords.h"

QELTO_SEARCH_RECORDS(QELTO_RECORD_CODE)
