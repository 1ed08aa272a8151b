#include "core/data/AgentRecords.h"

QELTO_AGENT_RECORDS(QELTO_RECORD_CODE)
