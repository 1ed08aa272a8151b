#pragma once
// Turns the raw body bytes of a response into its text. A body that begins
// FF FE 23 00 (a UTF-16 little-endian byte-order mark followed by "#") is
// read as UTF-16LE code units and keeps its U+FEFF; every other body is read
// as UTF-8. Both stop at the first NUL character; an odd last byte of a
// UTF-16 body is dropped.
#include "core/base/StringW.h"

#include <cstdint>

Utils::CStringW DecodeBodyText(const char* bytes, int32_t length);
