#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/callviews/models/ControlLayerModels.h"

#include <QSet>

#include <utility>

namespace {

constexpr int kReasonInfo = 6;

int ReasonTypeOf(const MappedRecord& record)
{
    return record.value("type").toInt();
}

} // namespace

QList<MappedRecord> ReasonCodesTableModel::reasonCodes(int type) const
{
    QList<MappedRecord> codes;
    for (const MappedRecord& record : records()) {
        if (ReasonTypeOf(record) == type)
            codes.append(record);
    }
    return codes;
}

QString ReasonCodesTableModel::getDefaultReasonCode(int type) const
{
    for (const MappedRecord& record : records()) {
        if (ReasonTypeOf(record) == type && (record.value("readOnly").toInt() & kDefault))
            return record.value("value").toString();
    }
    WEQ_TRACE().SetLevel(kReasonInfo) << "Default reason code was not found.";
    return "0";
}

QString ReasonCodesTableModel::nextValue(int type) const
{
    qlonglong next = 1;
    for (const MappedRecord& record : records()) {
        if (ReasonTypeOf(record) == type)
            next = qMax(next, record.value("value").toString().toLongLong() + 1);
    }
    return QString::number(next);
}

void ReasonCodesTableModel::resetDefaultFlagForAllRecords(int type)
{
    for (int row = 0; row < records().size(); ++row) {
        MappedRecord record = records().at(row);
        const int flags = record.value("readOnly").toInt();
        if (ReasonTypeOf(record) == type && (flags & kDefault)) {
            record["readOnly"] = flags & ~kDefault;
            setRecord(row, record);
        }
    }
}

void ReasonCodesTableModel::checkForDuplicates()
{
    QHash<std::pair<int, qlonglong>, int> seen;
    for (const MappedRecord& record : records())
        ++seen[{ReasonTypeOf(record), record.value("value").toString().toLongLong()}];
    m_hasDuplicates = false;
    for (int row = 0; row < records().size(); ++row) {
        MappedRecord record = records().at(row);
        const bool duplicate = seen.value({ReasonTypeOf(record), record.value("value").toString().toLongLong()}) > 1;
        m_hasDuplicates = m_hasDuplicates || duplicate;
        if (record.value("duplicate").toBool() != duplicate || !record.contains("duplicate")) {
            record["duplicate"] = duplicate;
            refreshRecord(row, record);
        }
    }
}
