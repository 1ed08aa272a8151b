#include "core/data/MediaFormat.h"

QELTO_MEDIA_FORMAT_RECORDS(QELTO_FIELD_CODE)
