#include "agent/settings/FileSafety.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace WEQConfigurationModule {

bool CopyFileOver(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(block) != block.size())
            return false;
    }
    return out.commit();
}

QString SetAside(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return QString();
    if (file.isFile() && file.size() == 0) {
        QFile::remove(path);
        return QString();
    }
    const QString aside = path + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmsszzzZ"));
    return QFile::rename(path, aside) ? aside : QString();
}

} // namespace WEQConfigurationModule
