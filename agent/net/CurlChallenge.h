#pragma once
// The login challenges of a 401 (its WWW-Authenticate headers) as the
// transport sees them: whether it can answer one, the scheme libcurl
// answers with, and that challenge's realm.
#include "agent/net/CurlRun.h"

#include <QString>

namespace CurlChallenge {

// The scheme libcurl answers among those offered (CURLAUTH_* bits: one of
// Negotiate, Digest, NTLM, Basic, the first offered in that order); 0 when
// none of them is offered (a Bearer challenge, say).
long AnsweredScheme(const CurlHeaders& headers);

// The realm of the challenge of that scheme; empty without one.
QString Realm(const CurlHeaders& headers);

// The most of a challenge's body that is read past (and dropped), so that
// its connection stays for the login that goes on over it (NTLM, the
// control manager's single sign-on), as Qt's manager keeps it.
constexpr qint64 kBodyReadPast = 64 * 1024;

// Whether the headers announce a body of at most kBodyReadPast bytes (a
// Content-Length, not chunked); any other challenge ends at its headers.
bool BodyReadPast(const CurlHeaders& headers);

} // namespace CurlChallenge
