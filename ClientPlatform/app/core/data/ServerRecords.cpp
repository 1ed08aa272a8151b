#include "core/data/ServerRecords.h"

QELTO_SERVER_RECORDS(QELTO_FIELD_CODE)
