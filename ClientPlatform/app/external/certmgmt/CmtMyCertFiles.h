#pragma once
// The identity files: one PKCS#12 file per identity record ("mycert-01.p12"
// in the certificate folder for kind ANY, in the kind's sub-folder
// otherwise), key and certificate bags encrypted with
// pbeWithSHA1And3-KeyTripleDES-CBC under the identity-certificate password.
// The friendly name is the record's URL, then "," and the CA identifier
// when there is one.
#include "external/certmgmt/CmtRecords.h"

#include <openssl/pkcs12.h>
#include <string>

// Deletes the identity file of every kind.
void cleanup_mycert_files();
// Rewrites the identity files from the list: only one record is kept; a
// second one is not written and gives -1. An empty list writes nothing (0).
int store_mycerts();
// Loads the identity file of every kind into the list; a file that cannot
// be read is logged and skipped. -1 only without list.
int retrieve_mycerts();
// Key, certificate, chain, URL and CA identifier of the PKCS#12 structure
// (the friendly name up to its first "," is the URL, the rest the CA
// identifier). The caller owns what it receives. 0 or -1.
int parse_mycert_p12(PKCS12* p12, const char* password, EVP_PKEY** key, X509** cert, STACK_OF(X509) * *chain,
                     std::string& url, std::string& caId);
// A new identity record of kind ANY from a PKCS#12 file, owned by the
// caller and not added to the list. 0 or -1.
int cmt_load_identity_file(const char* path, CMT_MYCERT** record);
// The DER PKCS#12 form of the record under the password. Empty on failure.
std::string cmt_mycert_to_p12(const CMT_MYCERT& record, const char* password);
