#include "agent/ui/base/LockFile.h"

#include "agent/ui/base/LegacyControlNames.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

namespace LockFile {

QString builtInLockFilePath(bool lockedDownUI)
{
    const QString folder = QStringLiteral(":/Configs/Resources/config/");
    return lockedDownUI ? folder : folder + QStringLiteral("LockManager.xml");
}

bool readLockFile(const QString& path, QList<LockEntry>& entries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("disable"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        LockEntry entry;
        entry.name = attributes.value(QLatin1String("name")).toString();
        if (entry.name.isEmpty())
            continue;
        if (attributes.hasAttribute(QLatin1String("value")))
            entry.value = attributes.value(QLatin1String("value")).toString();
        if (attributes.hasAttribute(QLatin1String("hidden")))
            entry.hidden = attributes.value(QLatin1String("hidden")).toString();
        entries.append(entry);
    }
    return !reader.hasError();
}

void mapLegacyControlNames(QList<LockEntry>& entries)
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> names;
        for (const auto& row : LegacyControlNames::kRows)
            names.insert(QString::fromLatin1(row.oldName), QString::fromLatin1(row.currentName));
        return names;
    }();
    for (LockEntry& entry : entries) {
        const auto found = table.constFind(entry.name);
        if (found != table.constEnd())
            entry.name = found.value();
    }
}

} // namespace LockFile
