#include "agent/ui/callviews/models/GreetingsTableModel.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegExp>
#include <QTime>

#include <functional>

namespace {

constexpr int kH323Signaling = 1;
constexpr int kH323KxzLength = 15;

QString GreetingText(const char* text)
{
    return QCoreApplication::translate("GreetingsTableModel", text);
}

MappedRecord FirstGreeting(const QList<MappedRecord>& rules, const std::function<bool(const MappedRecord&)>& matches)
{
    for (const MappedRecord& rule : rules) {
        if (matches(rule))
            return {{"filePath", rule.value("filePath").toString()}, {"orderId", rule.value("orderId").toInt()}};
    }
    return {};
}

bool GreetingFileMissing(const MappedRecord& rule)
{
    const QString path = rule.value("filePath").toString();
    return path.isEmpty() || !QFileInfo(QDir(WEQConfigurationModule::GreetingsFolder()).filePath(path)).isFile();
}

} // namespace

GreetingsTableModel::GreetingsTableModel(QObject* parent) : CheckableMappedTableModel(parent)
{
    WEQ_TRACE() << "Constructor";
    m_triggerTexts = QStringList{GreetingText("Do not auto play"), GreetingText("When agent is in Ready Mode"),
                                 GreetingText("When agent is signed in"), GreetingText("For all incoming calls")};
}

QVariant GreetingsTableModel::data(const QModelIndex& index, int role) const
{
    if (!isValidIndex(index))
        return QVariant();
    const int field = fieldId(index.column());
    const MappedRecord& rule = records().at(index.row());
    const QVariant value = rule.value(fieldName(index.column()));
    const bool missing = field == 4 && GreetingFileMissing(rule);
    switch (role) {
    case Qt::DisplayRole:
        if (field == 2) {
            const QString kxz = rule.value("kxz").toString();
            return kxz.isEmpty() ? value.toString() : QString("%1 (%2)").arg(value.toString(), kxz);
        }
        if (field == 3)
            return m_triggerTexts.value(value.toInt());
        if (field == 4)
            return QFileInfo(value.toString()).fileName();
        if (field == 5)
            return value.toInt() == -1 ? QString("invalid") : QTime(0, 0).addMSecs(value.toInt()).toString("mm:ss");
        return value;
    case Qt::EditRole:
        return value;
    case Qt::BackgroundRole:
        return missing ? QVariant(QColor(255, 199, 206)) : QVariant();
    case Qt::ForegroundRole:
        return missing ? QVariant(QColor(207, 45, 6)) : QVariant();
    case Qt::CheckStateRole:
        return field == 9 ? QVariant(checkState(index.row())) : QVariant();
    case Qt::AccessibleTextRole:
        if (field == 10)
            return GreetingText("Context menu. Press space to open context menu.");
        if (field == 9)
            return checkboxText(index.row(), checkState(index.row()));
        return QVariant();
    case Qt::UserRole:
        return field;
    default:
        return QVariant();
    }
}

Qt::ItemFlags GreetingsTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = CheckableMappedTableModel::flags(index);
    if (!isValidIndex(index))
        return flags;
    const int field = fieldId(index.column());
    if (field >= 1 && field <= 3)
        flags |= Qt::ItemIsEditable;
    if (field == 9)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant GreetingsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && fieldId(section) == 9) {
        if (role == Qt::DisplayRole)
            return QString();
        if (role == Qt::AccessibleTextRole)
            return headerText(section);
    }
    return CheckableMappedTableModel::headerData(section, orientation, role);
}

QStringList GreetingsTableModel::getAutoPlayList() const
{
    QStringList texts;
    for (const QString& text : m_triggerTexts)
        texts << QCoreApplication::translate("GreetingsTableModel", text.toUtf8().constData());
    return texts;
}

int GreetingsTableModel::getNextOrderId() const
{
    int greatest = 0;
    for (const MappedRecord& rule : records())
        greatest = qMax(greatest, rule.value("orderId").toInt());
    return greatest + 1;
}

MappedRecord GreetingsTableModel::getFilePathByTrigger(const QList<MappedRecord>& rules, int trigger)
{
    WEQ_TRACE() << "Enter";
    return FirstGreeting(rules, [trigger](const MappedRecord& rule) {
        return rule.value("autoPlay").toInt() == trigger && (trigger != 1 || rule.value("kxz").toString().isEmpty());
    });
}

MappedRecord GreetingsTableModel::getFilePathByKXZ(const QList<MappedRecord>& rules, const QString& kxz)
{
    WEQ_TRACE() << "KXZ = " << kxz;
    QRegExp pattern(QString(), Qt::CaseInsensitive, QRegExp::Wildcard);
    MappedRecord found = FirstGreeting(rules, [&](const MappedRecord& rule) {
        pattern.setPattern(rule.value("kxz").toString());
        return rule.value("autoPlay").toInt() == 1 && pattern.exactMatch(kxz);
    });
    if (!found.isEmpty() || WEQConfigurationModule::GetSignaling() != kH323Signaling || kxz.size() != kH323KxzLength)
        return found;
    pattern.setPattern(kxz);
    return FirstGreeting(rules, [&](const MappedRecord& rule) {
        return rule.value("autoPlay").toInt() == 1 && pattern.indexIn(rule.value("kxz").toString(), 0) != -1 &&
               pattern.matchedLength() == kH323KxzLength;
    });
}
