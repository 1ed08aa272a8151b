// The call panels' speed dials: every contact's numbers whose speed-dial
// flag is on, as "<first> <last> — <number>" (U+2014 between two blanks)
// to the number; a repeated text keeps the last number.
#include "agent/ui/managers/UIManager.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"

#include <QMap>

namespace {

QMap<QString, QString> speedDialEntries(const QList<MappedRecord>& contacts)
{
    QMap<QString, QString> entries;
    for (const MappedRecord& contact : contacts) {
        const QString name = QStringLiteral("%1 %2").arg(contact.value(QStringLiteral("firstName")).toString(),
                                                         contact.value(QStringLiteral("lastName")).toString());
        for (const auto& [flag, numberKey] : {std::pair<const char*, const char*>{"speedDial_w", "work"},
                                              std::pair<const char*, const char*>{"speedDial_m", "mobile"}}) {
            const QString number = contact.value(QString::fromLatin1(numberKey)).toString();
            if (contact.value(QString::fromLatin1(flag)).toBool() && !number.isEmpty())
                entries.insert(name + QStringLiteral(" \u2014 ") + number, number);
        }
    }
    return entries;
}

} // namespace

void UIManager::updateCallPanelSpeedDials()
{
    WEQ_TRACE() << "Enter";
    const QList<MappedRecord> contacts =
        CWEQAdaptor::Instance()->FindContactListByCriteria(QString(), QVariant(), ContactListContacts);
    if (m_pCallPanelContainer)
        m_pCallPanelContainer->setSpeedDialList(speedDialEntries(contacts));
}
