#pragma once
// Conversions between OpenSSL objects and PEM texts in memory, and the
// readers of OpenSSL memory streams they use. Results 0 success, -1 failure;
// out-parameters are left untouched on failure. Texts come from
// OPENSSL_malloc; the caller frees them (a key text with OPENSSL_clear_free).
#include <openssl/x509.h>

// Reads from the stream until it gives no more bytes or *size bytes are
// read; *size becomes the count read. Nothing read fails.
int readBIOdata(BIO* bio, unsigned char* buffer, int* size);
// Reads at most size - 1 bytes and ends them with a NUL.
int readBIOText(BIO* bio, char* buffer, int size);
// A new buffer with every pending byte of the stream (8 bytes of room beyond
// them, a NUL after them when addNul is set); *size is the count read.
int readBIOAlloc(BIO* bio, int addNul, char** buffer, int* size);

int certToPEM(X509* cert, char** text, int* length);
int csrToPEM(X509_REQ* request, char** text, int* length);
// The unencrypted PKCS#8 form.
int keyToPEM(EVP_PKEY* key, char** text, int* length);

// One object from the text; a length below 0 means the text ends with NUL.
int pemToCert(const char* text, int length, X509** cert);
int pemToCSR(const char* text, int length, X509_REQ** request);
// An unencrypted key; an encrypted one fails (no password is asked for).
int pemToKey(const char* text, int length, EVP_PKEY** key);
