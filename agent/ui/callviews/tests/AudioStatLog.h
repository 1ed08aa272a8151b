#pragma once
// The text of the "AudioStat" log files under the log folder: what the
// media-quality monitor wrote of its calls.
#include "agent/main/logger/WEQLogger.h"
#include "testing/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QString>

#include <string>

inline std::string AudioStatLogText()
{
    std::string text;
    QDirIterator files(QString::fromStdString(trc::LogPath()), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(trc::CWEQLogger::kAudioStatName))
            text += TestFiles::ReadFileText(path.toStdString());
    }
    return text;
}
