#include "core/data/DeviceRecords.h"

QELTO_DEVICE_RECORDS(QELTO_RECORD_CODE)
