/*
 * Sends the client's GET and DELETE requests and bounds each reply before the caller gets it.
 * BoundedReply prepares the request and watches the body, and Bound adds what is to be done on a
 * refusal. The caller still connects the finished signal and deletes the reply.
 */
#include "agent/korp/KorpReplies.h"

#include "agent/korp/KorpSettings.h"
#include "agent/main/logger/trace/Trace.h"

#include <QNetworkReply>

#include <utility>

namespace KorpReplies {

namespace {

void LogRefused(QNetworkReply* reply, BoundedReply::Refusal why)
{
    WEQ_TRACE().SetLevel(KorpSettings::kLogError)
        << (why == BoundedReply::Compressed ? "The server's reply is compressed, which was not asked for: "
                                            : "The server's reply is too large: ")
        << KorpSettings::LoggedUrl(reply->url());
}

// An empty refused is replaced by LogRefused, because calling an empty std::function would throw.
// The reply is captured since BoundedReply passes on just the reason.
void Bound(QNetworkReply* reply, qint64 maxBytes, Refused refused, BoundedReply::Budget budget)
{
    BoundedReply::Bound(
        reply, maxBytes,
        [reply, refused = refused ? std::move(refused) : Refused(LogRefused)](BoundedReply::Refusal why) {
            refused(reply, why);
        },
        std::move(budget));
}

} // namespace

QNetworkReply* Get(QNetworkAccessManager* network, const QNetworkRequest& request, qint64 maxBytes, Refused refused,
                   BoundedReply::Budget budget)
{
    QNetworkReply* reply = network->get(BoundedReply::Request(request));
    Bound(reply, maxBytes, std::move(refused), std::move(budget));
    return reply;
}

QNetworkReply* Delete(QNetworkAccessManager* network, const QNetworkRequest& request, qint64 maxBytes)
{
    QNetworkReply* reply = network->deleteResource(BoundedReply::Request(request));
    Bound(reply, maxBytes, {}, nullptr);
    return reply;
}

} // namespace KorpReplies
