#pragma once
// The certificate library's log function. Levels run from 1 (most severe)
// over 3 (errors) and 5 (notes) to 9 (details). Lines go to the installed
// sink; until one is installed they go to the core logger's "CERTMGMT"
// category. Calls are serialised: one line at a time for the whole process.
// Private keys and passwords are never handed to it.

// A sink receives each line with its level; it runs under the log's lock
// and must not call dc_log itself.
typedef void (*dc_log_sink)(int level, const char* text);

// Installs the sink; null restores the core logger.
void dc_set_log_callback(dc_log_sink sink);

// Formats the line (cut to 2,047 characters) and hands it to the sink.
void dc_log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Drains OpenSSL's error queue of this thread, one line "%s" per error.
void logOpenSSLErrors(int level);
