#include "agent/main/SchemeCommands.h"

#include <QUrl>
#include <QUrlQuery>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace SchemeCommands {

namespace {

const char* const kScheme = "qelto-agent-call";
const char* const kRootElement = "schemecommand";
const char* const kCommandNames[] = {"call",              "korp",           "cancel-transfer",
                                     "confirm-transfer",  "cancel-conference", "confirm-conference"};
constexpr int kKinds = int(sizeof kCommandNames / sizeof kCommandNames[0]);

} // namespace

QString commandName(int kind)
{
    if (kind < 0 || kind >= kKinds)
        return QStringLiteral("InvalidCommand");
    return QString::fromLatin1(kCommandNames[kind]);
}

ISchemeCommandRef createCommandByKind(int kind)
{
    switch (kind) {
    case 0:
        return std::make_shared<CClickToDialCommand>();
    case 1:
        return std::make_shared<CKORPCallbackCommand>();
    case 2:
        return std::make_shared<CCancelTransferCommand>();
    case 3:
        return std::make_shared<CConfirmTransferCommand>();
    case 4:
        return std::make_shared<CCancelConferenceCommand>();
    case 5:
        return std::make_shared<CConfirmConferenceCommand>();
    default:
        return {};
    }
}

ISchemeCommandRef createCommandByName(const QString& name)
{
    for (int kind = 0; kind < kKinds; ++kind) {
        if (name == QLatin1String(kCommandNames[kind]))
            return createCommandByKind(kind);
    }
    return {};
}

ISchemeCommandRef createCommandFromUrl(const QString& text)
{
    const int at = text.indexOf(QString::fromLatin1(kScheme) + "://", 0, Qt::CaseSensitive);
    if (at < 0)
        return {};
    const QUrl url(text.mid(at), QUrl::TolerantMode);
    if (url.scheme() != QLatin1String(kScheme))
        return {};
    ISchemeCommandRef command = createCommandByName(url.host(QUrl::FullyDecoded));
    if (command)
        command->fromUrl(text);
    return command;
}

ISchemeCommandRef createCommandFromXml(const QString& xml)
{
    QXmlStreamReader reader(xml);
    QString name;
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String(kRootElement)) {
            name = reader.attributes().value("name").toString();
            break;
        }
    }
    ISchemeCommandRef command = createCommandByName(name);
    if (command)
        command->fromXml(xml);
    return command;
}

QString CBaseSchemeCommand::toXml()
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.writeStartElement(kRootElement);
    writer.writeAttribute("name", commandName(m_kind));
    writeXmlFields(writer);
    writer.writeEndDocument();
    return text;
}

// Each step goes to the next start element inside the current one; a field
// read moves past its element, an element no field knows is stepped into.
void CBaseSchemeCommand::fromXml(const QString& xml)
{
    QXmlStreamReader reader(xml);
    bool inside = false;
    while (reader.readNextStartElement()) {
        if (inside)
            readXmlField(reader);
        else if (reader.name() == QLatin1String(kRootElement))
            inside = true;
    }
}

void CBaseSchemeCommand::fromUrl(const QString& text)
{
    const QUrl url(text, QUrl::TolerantMode);
    readUrlQuery(QUrlQuery(url));
}

} // namespace SchemeCommands
