#pragma once
// Certificate lists (DC_CERT): making, freeing, searching and printing.
#include "security/digcert/DcTypes.h"

#include <openssl/types.h>

// Room of a prefilled entry, in bytes.
constexpr int DC_CERT_TEXT_SIZE = 2048;

// A list of count entries, each a DC_CERT_TEXT_SIZE-byte empty text when
// prefill is set, else null; count 0 gives an empty list. Null on failure.
DC_CERT* allocDCCert(uint32_t count, int prefill);
// Frees every text and the list, and clears the pointer.
void freeDCCert(DC_CERT** list);
// The first entry whose certificate fits the key and has the subject and
// issuer in OpenSSL's one-line form (each condition only when given; at
// least one must be). A copy of it goes to *text when text is given.
// 0 found, -1 not found or failure.
int retrieveDCCert(const DC_CERT* list, const char* issuer, const char* subject, EVP_PKEY* key, char** text);
// Every entry on standard output, a debugging aid.
void printDCCert(const DC_CERT* list);
