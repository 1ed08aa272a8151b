// The parameters of each command in its URL and XML forms.
#include "agent/main/SchemeCommands.h"

#include <QUrl>
#include <QUrlQuery>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace SchemeCommands {

namespace {

// The query item as a decimal number, when it is one.
void ReadQueryNumber(const QUrlQuery& query, const char* key, int& value)
{
    if (!query.hasQueryItem(key))
        return;
    bool ok = false;
    const int number = query.queryItemValue(key, QUrl::FullyDecoded).toInt(&ok, 10);
    if (ok)
        value = number;
}

} // namespace

void CClickToDialCommand::writeXmlFields(QXmlStreamWriter& writer)
{
    writer.writeTextElement("number", m_number);
}

void CClickToDialCommand::readXmlField(QXmlStreamReader& reader)
{
    if (reader.name() == QLatin1String("number"))
        m_number = reader.readElementText();
}

void CClickToDialCommand::readUrlQuery(const QUrlQuery& query)
{
    if (query.hasQueryItem("to"))
        m_number = query.queryItemValue("to", QUrl::FullyDecoded);
}

void CKORPCallbackCommand::writeXmlFields(QXmlStreamWriter& writer)
{
    writer.writeTextElement("callbackData", m_callbackData);
}

void CKORPCallbackCommand::readXmlField(QXmlStreamReader& reader)
{
    if (reader.name() == QLatin1String("callbackData"))
        m_callbackData = reader.readElementText();
}

void CBaseSessionOperationRequest::writeXmlFields(QXmlStreamWriter& writer)
{
    writer.writeTextElement("cid", QString::number(m_cid));
    writer.writeTextElement("reqid", QString::number(m_reqid));
}

void CBaseSessionOperationRequest::readXmlField(QXmlStreamReader& reader)
{
    if (reader.name() == QLatin1String("cid"))
        m_cid = reader.readElementText().toInt(nullptr, 10);
    else if (reader.name() == QLatin1String("reqid"))
        m_reqid = reader.readElementText().toInt(nullptr, 10);
}

void CBaseSessionOperationRequest::readUrlQuery(const QUrlQuery& query)
{
    ReadQueryNumber(query, "cid", m_cid);
    ReadQueryNumber(query, "reqid", m_reqid);
}

} // namespace SchemeCommands
