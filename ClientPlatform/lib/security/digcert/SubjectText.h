#pragma once
// Subject texts: "/type=value/type=value...", for example
// "/C=US/O=Example/CN=phone1". A backslash makes the next character literal,
// in types and values alike. Types are OpenSSL object names (short or long)
// or dotted object ids.
#include <openssl/types.h>

// A new X.509 name from the text, its values in the given string type
// (MBSTRING_ASC, MBSTRING_UTF8...); elements of an unknown type or without a
// value are skipped with a log line. Null on failure.
X509_NAME* extractSubject(const char* text, unsigned long stringType);
