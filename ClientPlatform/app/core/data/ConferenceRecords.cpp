#include "core/data/ConferenceRecords.h"

QELTO_CONFERENCE_RECORDS(QELTO_RECORD_CODE)
