#include "agent/main/keystrokes/KeyStrokesFileStore.h"

#include "agent/main/keystrokes/Command.h"
#include "agent/main/logger/trace/Trace.h"
#include "core/base/Paths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

KeyStrokesFileStore::KeyStrokesFileStore(const QString& path) : m_path(path)
{
    readJson();
}

QString KeyStrokesFileStore::defaultPath()
{
    return QString::fromUtf8(Utils::ToNativePath(Utils::GetDataRoot()).GetString()) + "/key-strokes.json";
}

void KeyStrokesFileStore::readJson()
{
    QFile file(m_path);
    if (!file.exists()) {
        WEQ_TRACE() << "Key strokes configuration file not found. Default values will be used";
        return;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        WEQ_TRACE().SetLevel(3) << "Could not open key strokes configuration file - " << int(file.error());
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        WEQ_TRACE().SetLevel(3) << "Could not parse Key Strokes configuration - " << error.errorString();
        return;
    }
    const QJsonObject root = document.object();
    if (!root.contains("version")) {
        WEQ_TRACE().SetLevel(3)
            << "Could not parse Key Strokes configuration - incorrect file format (version is absent)";
        return;
    }
    const int version = root.value("version").toInt(-1);
    if (version != 0 && version != 1) {
        WEQ_TRACE().SetLevel(3) << "Could not parse Key Strokes configuration - incorrect version";
        return;
    }
    if (!root.contains("keyStrokes")) {
        WEQ_TRACE().SetLevel(3)
            << "Could not parse Key Strokes configuration - incorrect file format (key strokes are absent)";
        return;
    }
    const QJsonObject strokes = root.value("keyStrokes").toObject();
    for (auto it = strokes.begin(); it != strokes.end(); ++it)
        m_sequences.insert(it.key(), QKeySequence::fromString(it.value().toString(), QKeySequence::PortableText));
}

void KeyStrokesFileStore::restore(Command* command)
{
    const auto found = m_sequences.constFind(command->name());
    if (found == m_sequences.constEnd())
        return;
    // A command has one key: of a stored sequence of several, the first.
    command->setKeySequence(found->isEmpty() ? 0 : (*found)[0]);
}

void KeyStrokesFileStore::update(Command* command)
{
    m_sequences.insert(command->name(), QKeySequence(command->keySequence()));
}

void KeyStrokesFileStore::save()
{
    QJsonObject strokes;
    for (auto it = m_sequences.constBegin(); it != m_sequences.constEnd(); ++it)
        strokes.insert(it.key(), it.value().toString(QKeySequence::PortableText));
    QJsonObject root;
    root.insert("keyStrokes", strokes);
    root.insert("version", 1);
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        WEQ_TRACE().SetLevel(3) << "Could not save key strokes configuration because of file open error - "
                                << int(file.error());
        return;
    }
    // The user's alone, whatever the umask gave a new file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
}
