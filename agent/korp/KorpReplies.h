#pragma once
// The device-services client's requests: each asks for its body as it is,
// and each reply is bounded where its bytes are read (BoundedReply.h of
// agent/net). A refused reply is logged with its URL (without its
// query) unless the caller logs it itself, and it finishes aborted.
#include "agent/net/BoundedReply.h"

#include <QNetworkAccessManager>

#include <functional>

class QNetworkReply;

namespace KorpReplies {

// What logs a refused reply.
using Refused = std::function<void(QNetworkReply*, BoundedReply::Refusal)>;

// Sends the GET; the reply's body is held to maxBytes (and to the budget,
// with one).
QNetworkReply* Get(QNetworkAccessManager* network, const QNetworkRequest& request, qint64 maxBytes,
                   Refused refused = {}, BoundedReply::Budget budget = nullptr);
// Sends the DELETE; its answer's body is held to maxBytes.
QNetworkReply* Delete(QNetworkAccessManager* network, const QNetworkRequest& request, qint64 maxBytes);

} // namespace KorpReplies
