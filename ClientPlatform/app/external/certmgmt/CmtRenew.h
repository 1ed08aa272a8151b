#pragma once
// Renewal of the identity certificates: the renewal point of a certificate
// lies at the renewal percentage of its validity (notBefore to notAfter).
#include <cstdint>
#include <ctime>
#include <openssl/types.h>

constexpr int CMT_DEFAULT_RENEW_PERCENT = 90;

// 1 to 99; another value is refused (-1, logged) and the setting kept.
int cmt_SetRenewAfter(int percent);
int cmt_GetRenewAfter();

// The current time; tests install their own clock (null: the system's).
typedef time_t (*cmt_clock_fn)();
void cmt_set_clock(cmt_clock_fn clock);
time_t cmt_now();

// Seconds from now to the renewal point of the one identity certificate
// (0 when it has passed or the certificate has expired): 0 with *seconds;
// -1 when there is not exactly one, it is not yet valid, or a time cannot
// be read.
int cmt_GetCertRenewInterval(uint32_t* seconds);
// True when the certificate's renewal point at the percentage (1 to 99)
// has passed.
bool isTime2RenewCert(X509* cert, int percent);
// Renews (by SCEP, with the certificate's own key) every identity
// certificate whose renewal point has passed, each after a pause of 10
// seconds that CMT_SHUTDOWN ends. A renewal that succeeds posts
// "mycert_success" and clears CMT_RENEW.
void RenewCerts(int percent);
