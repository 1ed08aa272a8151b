#pragma once
// Certificates out of DER data: a PKCS#7 signed message (SCEP GetCACert
// with CA and RA certificates, a CertRep's degenerate content) or a single
// certificate; and the DER encoders of the SCEP IssuerAndSubject and the
// PKCS#7 IssuerAndSerialNumber.
#include "security/digcert/DcTypes.h"

#include <openssl/types.h>

// The certificates of the signed message, in order, as a new list of PEM
// texts. With a digest, each certificate's digest is computed and logged as
// well. 0 or -1.
int extractCertsFromPKCS7(const unsigned char* der, int length, DC_CERT** list, const EVP_MD* digest);
// The one DER certificate as a new one-entry list. 0 or -1.
int extractCACert(const unsigned char* der, int length, DC_CERT** list);

// SEQUENCE { issuer Name, subject Name } into a new buffer (OPENSSL_malloc)
// and its length. 0 or -1.
int encodeIssuerAndSubject(const X509_NAME* issuer, const X509_NAME* subject, unsigned char** der, int* length);
// The issuer and serial number of the certificate, DER, likewise. 0 or -1.
int encodeIssuerAndSerial(X509* cert, unsigned char** der, int* length);
