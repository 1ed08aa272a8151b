#include "core/data/ServerRecords.h"

QELTO_SERVER_RECORDS(QELTO_RECORD_CODE)
