/*
 * Compiles the code of the line appearance record just once.
 */
#include "core/data/LineAppearance.h"

QELTO_RECORD_CODE(CLineAppearance)
