#pragma once
// Percent-encoding of a SCEP message for the query of a GET request.

// A new text (OPENSSL_malloc) in which every byte that is not printable
// ASCII, and each of $&+-,/:;=?@"<>#%{}|\^~[]` and the space and line feed,
// is written as "%" and two upper-case hexadecimal digits. Null on failure.
char* urlEncode(const char* text);
