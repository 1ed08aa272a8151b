#pragma once
// Random numbers, the instance UUID and the text scrambler.
#include "core/base/StringW.h"

#include <cstddef>
#include <cstdint>

namespace Utils {

// A number with low <= result < high from the core's own generator, which is
// safe to call from several threads. Gives low when high <= low.
int32_t GetRandomInRange(int32_t low, int32_t high);

// Mixes the value into the generator's seed; 0 is ignored.
void SetRandomSeed(uint32_t value);

// Fills the buffer with cryptographically strong random bytes. Returns 0 on
// success, 1 for a null buffer, a zero length or when no bytes can be drawn.
int GetRandomBytes(unsigned char* buffer, size_t length);

// Fills out with a UUID text. Version 1: "00000000-0000-1000-8000-" followed
// by the hardware address of the first network adapter other than loopback
// (12 lower-case hexadecimal digits), false when there is none. Version 4: a
// random UUID. Other versions: false.
bool CreateInstanceUuid(CStringW& out, int version);

// Obscures a text in place: every character from space to tilde is shifted
// forward within that range by the next byte of a fixed 16-byte key, used
// cyclically; other characters are kept. DescrambleText undoes it exactly.
// This hides a text from a casual look and protects nothing.
void ScrambleText(CStringW& text);
void DescrambleText(CStringW& text);

} // namespace Utils
