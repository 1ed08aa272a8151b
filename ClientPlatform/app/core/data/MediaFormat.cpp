#include "core/data/MediaFormat.h"

// The list names the records without their namespace.
using namespace Msg;

QELTO_MEDIA_FORMAT_RECORDS(QELTO_RECORD_CODE)
