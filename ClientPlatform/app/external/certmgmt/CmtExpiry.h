#pragma once
// Notices of certificates about to expire: one line in the core log's
// "SECURITY" category per certificate and run, once its remaining days are
// within the configured interval (CertExpNotifInterval, in days).
#include <openssl/types.h>

// The whole days until the certificate's notAfter (negative once expired)
// go to *days when days is given. Nothing happens without a certificate,
// and *days is left alone when the interval cannot be read.
void cmt_check_cert_expiration_date(X509* cert, int* days);
// With final set, forgets which certificates were noticed, so that a new
// start of the library notices them again.
void cmt_free_expiry_list(int final);
