#include "agent/main/Translation.h"

#include "agent/settings/DataFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>
#include <QXmlStreamReader>

bool loadTranslation(QApplication& application, QTranslator& translator, const QString& tag, const QString& folder)
{
    const QString messages = folder.isEmpty() ? WEQConfigurationModule::MessagesFolder() : folder;
    if (!translator.load(QStringLiteral("Agent_%1.qm").arg(tag), messages))
        return false;
    application.installTranslator(&translator);
    return true;
}

namespace {

// Inside a "parameter" element: its "value" when a child "name" with the
// text "CurrentLocale" comes before it. The reader ends past the element.
bool ReadLocaleParameter(QXmlStreamReader& reader, QString& value)
{
    bool named = false;
    while (reader.readNextStartElement()) {
        if (!named && reader.name() == QLatin1String("name")) {
            if (reader.readElementText() != QLatin1String("CurrentLocale")) {
                reader.skipCurrentElement();
                return false;
            }
            named = true;
        } else if (named && reader.name() == QLatin1String("value")) {
            value = reader.readElementText();
            reader.skipCurrentElement();
            return true;
        } else {
            reader.skipCurrentElement();
        }
    }
    return false;
}

} // namespace

QString readLastLocale(const QString& path)
{
    QFile file(path.isEmpty() ? QDir(WEQConfigurationModule::DataFolder()).filePath("config.xml") : path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader reader(&file);
    QString value;
    bool found = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!found && reader.isStartElement() && reader.name() == QLatin1String("parameter")) {
            QString candidate;
            if (ReadLocaleParameter(reader, candidate)) {
                value = candidate;
                found = true;
            }
        }
    }
    // A file that is not well-formed gives nothing.
    if (reader.hasError())
        return {};
    return value;
}
