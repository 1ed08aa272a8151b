#pragma once
// The exception of a failed SRTP operation (a replayed or forged packet, a
// context that cannot be keyed): WEQMedia::srtp_error of the family in
// core/base/Errors.h. The encryption hooks catch it and drop the packet.
#include "core/base/Errors.h"
