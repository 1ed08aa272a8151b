#include "agent/net/CurlChallenge.h"

#include <curl/curl.h>

#include <QList>

namespace {

struct Challenge {
    long scheme = 0;
    QByteArray params;
};

long SchemeOf(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    return lower == "negotiate" ? CURLAUTH_NEGOTIATE
           : lower == "digest"  ? CURLAUTH_DIGEST
           : lower == "ntlm"    ? CURLAUTH_NTLM
           : lower == "basic"   ? CURLAUTH_BASIC
                                : 0;
}

// The parts of a header's value between commas outside quoted strings (a
// realm may hold a comma: realm="Sales, North").
QList<QByteArray> CommaParts(const QByteArray& value)
{
    QList<QByteArray> parts;
    QByteArray part;
    bool quoted = false;
    for (int i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (quoted && c == '\\' && i + 1 < value.size()) {
            part += c;
            part += value.at(++i);
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted) {
            parts.append(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.append(part);
    return parts;
}

// The challenges of the headers, in order. A header may hold several,
// separated by commas, as may a challenge's parameters: a part whose first
// word has no "=" begins a challenge.
QList<Challenge> ChallengesOf(const CurlHeaders& headers)
{
    QList<Challenge> challenges;
    for (const auto& header : headers) {
        if (header.first.toLower() != "www-authenticate")
            continue;
        bool inChallenge = false;
        for (const QByteArray& piece : CommaParts(header.second)) {
            const QByteArray part = piece.trimmed();
            const int space = part.indexOf(' ');
            const QByteArray word = space < 0 ? part : part.left(space);
            if (!word.isEmpty() && !word.contains('=')) {
                challenges.append({SchemeOf(word), space < 0 ? QByteArray() : part.mid(space + 1)});
                inChallenge = true;
            } else if (inChallenge) {
                challenges.last().params += ',' + part;
            }
        }
    }
    return challenges;
}

const Challenge* Answered(const QList<Challenge>& challenges)
{
    for (long scheme : {CURLAUTH_NEGOTIATE, CURLAUTH_DIGEST, CURLAUTH_NTLM, CURLAUTH_BASIC}) {
        for (const Challenge& challenge : challenges) {
            if (challenge.scheme == scheme)
                return &challenge;
        }
    }
    return nullptr;
}

} // namespace

namespace CurlChallenge {

long AnsweredScheme(const CurlHeaders& headers)
{
    const QList<Challenge> challenges = ChallengesOf(headers);
    const Challenge* answered = Answered(challenges);
    return answered ? answered->scheme : 0;
}

QString Realm(const CurlHeaders& headers)
{
    const QList<Challenge> challenges = ChallengesOf(headers);
    const Challenge* answered = Answered(challenges);
    if (!answered)
        return QString();
    for (const QByteArray& piece : CommaParts(answered->params)) {
        const QByteArray param = piece.trimmed();
        const int equals = param.indexOf('=');
        if (equals < 0 || param.left(equals).trimmed().toLower() != "realm")
            continue;
        QByteArray value = param.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return QString::fromLatin1(value);
    }
    return QString();
}

bool BodyReadPast(const CurlHeaders& headers)
{
    bool known = false;
    qint64 length = -1;
    for (const auto& header : headers) {
        const QByteArray name = header.first.toLower();
        if (name == "transfer-encoding")
            return false;
        if (name == "content-length")
            length = header.second.trimmed().toLongLong(&known);
    }
    return known && length >= 0 && length <= kBodyReadPast;
}

} // namespace CurlChallenge
