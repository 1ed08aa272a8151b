#include "agent/korp/OAuth2Parser.h"

#include "agent/korp/KorpSettings.h"
#include "agent/main/logger/trace/Trace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The last path segment, fully decoded.
QString LastSegment(const QUrl& url)
{
    return url.fileName(QUrl::FullyDecoded);
}

// A JSON member's value as the flat text of the reply: strings as they are,
// numbers in decimal, true and false as words.
QString ValueText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(static_cast<qint64>(value.toDouble()));
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    const QJsonDocument inner = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(inner.toJson(QJsonDocument::Compact));
}

} // namespace

COauth2Parser& COauth2Parser::Instance()
{
    static COauth2Parser parser;
    return parser;
}

void COauth2Parser::Init()
{
    m_url.clear();
    m_tokenKeys = {
        {kAccessToken, "access_token"},          {kExpiresIn, "expires_in"}, {kRefreshExpiresIn, "refresh_expires_in"},
        {kRefreshToken, "refresh_token"},        {kTokenType, "token_type"}, {kNotBeforePolicy, "not-before-policy"},
        {kSessionState, "session_state"},        {kScope, "scope"},          {kError, "error"},
        {kErrorDescription, "error_description"}};
    m_tags = {{kClientId, "client_id"},
              {kRedirectUri, "redirect_uri"},
              {kResponseType, "response_type"},
              {kTagSessionState, "session_state"},
              {kCode, "code"},
              {kAppCallbackUri, "app_cb_uri"},
              {kGrantType, "grant_type"},
              {kTagRefreshToken, "refresh_token"}};
    m_commands = {{kAuthorize, "authorize"}, {kToken, "token"}, {kConfigurations, "configurations"}};
}

bool COauth2Parser::SetUrl(const QString& url)
{
    m_url.clear();
    if (!QUrl(url, QUrl::StrictMode).isValid())
        return false;
    m_url = url;
    return true;
}

int COauth2Parser::GetCommand(const QString& url) const
{
    const QString segment = LastSegment(QUrl(url));
    if (segment.isEmpty())
        return kNoCommand;
    for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it)
        if (it.value() == segment)
            return it.key();
    return kNoCommand;
}

void COauth2Parser::AddCmdHeader(int command)
{
    if (command == kNoCommand || m_url.isEmpty() || !Initialised()) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << " SAML Parser error: Header is invalid, Url is not created or Parser is not inited";
        return;
    }
    QUrl url(m_url);
    QString path = url.path(QUrl::FullyDecoded);
    path.truncate(path.lastIndexOf('/') + 1);
    url.setPath(path + m_commands.value(command), QUrl::DecodedMode);
    m_url = url.toString();
}

bool COauth2Parser::AddTag(int tag, const QString& value)
{
    if (value.isEmpty() || m_url.isEmpty() || !Initialised()) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << " SAML Parser error: Tag has empty value, Url is not created or Parser is not inited";
        return false;
    }
    QUrl url(m_url);
    QUrlQuery query(url);
    const QString name = m_tags.value(tag);
    if (query.hasQueryItem(name))
        query.removeQueryItem(name);
    query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query);
    m_url = url.toString();
    return true;
}

QMap<int, QString> COauth2Parser::ParseToken(const QString& text) const
{
    QMap<int, QString> values;
    if (!Initialised()) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << " SAML Parser ERROR: Parser was not initialized ";
        return values;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << " SAML Parser ERROR: token reply is not a JSON object: " << error.errorString();
        return values;
    }
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const int key = m_tokenKeys.key(it.key(), -1);
        if (key < 0)
            WEQ_TRACE() << " SAML Parser Unrecognized token key: " << it.key();
        else
            values.insert(key, ValueText(it.value()));
    }
    return values;
}

QMap<int, QString> COauth2Parser::ParseUrl(const QString& text) const
{
    QMap<int, QString> values;
    if (!Initialised()) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << " SAML Parser ERROR: Parser was not initialized ";
        return values;
    }
    const QUrl url(text);
    if (!url.isValid()) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << " SAML Parser ERROR: Url is not valid ";
        return values;
    }
    const QUrlQuery query(url);
    for (auto it = m_tags.cbegin(); it != m_tags.cend(); ++it)
        if (query.hasQueryItem(it.value()))
            values.insert(it.key(), query.queryItemValue(it.value(), QUrl::PrettyDecoded));
    return values;
}
