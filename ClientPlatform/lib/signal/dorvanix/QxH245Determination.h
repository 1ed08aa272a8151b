#pragma once
// The master/slave decision between two terminals: with different types
// the larger is master; with equal types d = (peer - own) mod 2^24 decides
// (0 and 0x800000 indeterminate, below 0x800000 this end is master).
#include <cstdint>

// QX_H245_MSD_MASTER or _SLAVE for this end, QX_H245_MSD_NONE when
// indeterminate.
int32_t QxH245Determine(uint32_t ownType, uint32_t ownNumber, uint32_t peerType, uint32_t peerNumber);
