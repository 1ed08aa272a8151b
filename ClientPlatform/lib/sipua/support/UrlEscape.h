#pragma once
// Escaping of the characters that are reserved in URI parts as "%" and two
// hexadecimal digits, and its inverse. The escaped characters are
// "@", ":", ";", "?", "&", "/", "=", "+", "$", ",", "*", "#" and the blank;
// "%" itself is not escaped. Each function replaces the string's text.
namespace ZHSIP {

class CStr;

// Escapes every reserved character.
void UrlEscape(CStr& text);
// Escapes only that character, when it is a reserved one.
void UrlEscapeChar(CStr& text, char character);
// A leading "+" stays as it is (a global telephone number); the rest, or a
// text without it all of it, is escaped.
void EscapeUserPart(CStr& text);
// Every "%" with two hexadecimal digits (either case) becomes that byte (a
// zero byte becomes nothing); a "%" followed by something else is dropped
// with the two characters after it, and one with fewer than two characters
// after it is dropped alone.
void UrlUnescape(CStr& text);

} // namespace ZHSIP
