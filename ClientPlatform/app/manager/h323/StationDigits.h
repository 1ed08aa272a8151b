#pragma once
// The digits the station dials for a dial string: digits, "#" and "*" kept,
// letters as their keypad digits, "%" "+" "," as the pause and wait codes
// "~m" "~w" "~p", separators dropped; a character the station cannot dial
// (such as "@") makes the whole result empty.
#include "core/base/StringW.h"

namespace H323 {

Utils::CStringW DialStringToStationDigits(const Utils::CStringW& text);

} // namespace H323
