#include "core/data/DeviceRecords.h"

QELTO_DEVICE_RECORDS(QELTO_FIELD_CODE)
