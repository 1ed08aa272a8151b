#pragma once
// The user agent's text helpers: blank test, decimal reading, integer
// writing in any base from 2 to 36, ASCII lower-casing and the re-entrant
// tokenizer.
#include <cstdint>

namespace ZHSIP {

class CStr;

// True for null, empty, or only blanks (the character 32; a tab is not blank).
bool IsBlank(const char* text);

// The decimal value at the start of the text: blanks and tabs are skipped, a
// "-" negates the value of the rest, digits are read up to the first other
// character. 0 for null, blank or digitless texts. Values beyond the 32-bit
// range stop at its limits.
int32_t TextToInt(const char* text);

// Writes the value in the base (2 to 36, digits from "a" up for 10 and more,
// "-" before a negative value) into the buffer and returns the number of
// characters. At most size - 1 characters are written; a buffer too small
// keeps the low-order ones. A size below 2 writes nothing and a base outside
// 2..36 writes an empty text; both return 0.
int32_t IntToText(int32_t value, char* buffer, int32_t size, int32_t base);

// IntToText into a 256-byte buffer, assigned to the string (an empty result
// empties it).
void IntToStr(int32_t value, CStr& output, int32_t base);

// "A" to "Z" become lower case, in place; null texts are left alone.
void ToLower(char* text);
void ToLower(CStr& text);

// The re-entrant tokenizer: with a text it starts there, with null it goes
// on at *saved. Delimiter characters are skipped, the next token is
// terminated in place and *saved points behind its delimiter. Returns the
// token, or null at the end (and for null delimiters, or nothing to start
// or go on at).
char* Tokenize(char* text, const char* delimiters, char** saved);

} // namespace ZHSIP
