#include "core/data/LineAppearance.h"

QELTO_FIELD_CODE(CLineAppearance)
