// Qt's model tester watches every model through loads, edits, checks,
// removals, mapping changes and refreshes; any inconsistency it sees stops
// the program.
#include "agent/ui/callviews/models/BaseTableModel.h"
#include "agent/ui/callviews/models/ControlLayerModels.h"
#include "agent/ui/callviews/models/ReasonCodesSortProxyModel.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace {

constexpr auto kFatal = QAbstractItemModelTester::FailureReportingMode::Fatal;

// Every operation of the mapped models, with the records given.
void Exercise(AbstractMappedTableModel& model, const QMap<int, int>& columns, const QList<MappedRecord>& records)
{
    // Attached before the first call, so the mapping and the load are watched as well.
    QAbstractItemModelTester tester(&model, kFatal);
    model.setModelMapping(columns);
    model.setRecords(records);
    model.addRecord(records.first());
    model.updateRecord(1, records.last());
    // Not each model has a check box in column 0, so the result is left unchecked; what counts is
    // that the model stays consistent.
    model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole);
    model.removeRecord(0);
    // Columns are taken away and brought back while rows are present.
    model.setModelMapping({});
    model.setModelMapping(columns);
    model.clear();
    // The reload leaves the caller with exactly the given records, whatever the steps before did
    // to them.
    model.setRecords(records);
    EXPECT_EQ(model.rowCount(), records.size());
}

TEST(ModelTesterTest, MappedModels)
{
    const QMap<int, QString> reasonKeys{{0, "id"},          {1, "type"},     {2, "value"},
                                        {3, "description"}, {4, "readOnly"}, {5, "readOnly"}};
    ReasonCodesTableModel reasonCodes;
    reasonCodes.setDataMapping(reasonKeys);
    // "1" and "01" are duplicates within type 0; the third code has another type.
    const QList<MappedRecord> codes{{{"type", 0}, {"value", "1"}, {"readOnly", 6}},
                                    {{"type", 0}, {"value", "01"}, {"readOnly", 2}},
                                    {{"type", 1}, {"value", "3"}, {"readOnly", 0}}};
    Exercise(reasonCodes, {{0, 7}, {1, 5}, {2, 4}, {3, 2}, {4, 3}, {5, 6}, {6, 1}}, codes);
    reasonCodes.checkForDuplicates();
    reasonCodes.resetDefaultFlagForAllRecords(0);

    ReasonCodesSortProxyModel proxy;
    QAbstractItemModelTester proxyTester(&proxy, kFatal);
    proxy.setSourceModel(&reasonCodes);
    // Column 3 shows field 2, the code's value, so the source row removed next sits under a proxy
    // sorted by text.
    proxy.sort(3);
    reasonCodes.removeRecord(1);
    proxy.updateColumn(3);

    GreetingsTableModel greetings;
    greetings.setDataMapping(
        {{0, "id"}, {1, "kxz"}, {2, "description"}, {3, "autoPlay"}, {4, "filePath"}, {5, "duration"}, {7, "orderId"}});
    Exercise(greetings, {{0, 9}, {1, 2}, {2, 1}, {3, 3}, {4, 4}, {5, 5}, {6, 8}, {7, 10}},
             {{{"description", "a"}, {"duration", 1000}}, {{"kxz", "1*"}, {"duration", -1}, {"autoPlay", 1}}});

    GreetingsListModel files;
    files.setDataMapping({{4, "filePath"}});
    Exercise(files, {{0, 4}}, {{{"filePath", "a.lbc"}}, {{"filePath", "b.lbc"}}});

    CertificatesListModel certificates;
    certificates.setDataMapping({{0, "name"}, {1, "cert"}});
    Exercise(certificates, {{0, 0}, {1, 1}}, {{{"name", "a"}, {"cert", "A"}}, {{"name", "b"}}});
}

// The smallest usable table: a display text for each cell and nothing for other roles.
class KeyedModel : public BaseTableModel {
protected:
    QVariant getCellData(const RecordList& list, int row, int column, int role) const override
    {
        return role == Qt::DisplayRole ? list.at(row).value(fieldName(column)) : QVariant();
    }
};

TEST(ModelTesterTest, BaseTableModel)
{
    KeyedModel model;
    QAbstractItemModelTester tester(&model, kFatal);
    BaseTableModel::RecordList primary{{{"n", "a"}}, {{"n", "b"}}, {{"n", "c"}}};
    const BaseTableModel::RecordList secondary{{{"n", "x"}}};
    model.setDataMapping({{0, "n"}});
    // Column 1 maps to a field without a key, so cells with no field behind them are asked for
    // too.
    model.setModelDataMapping({{0, 0}, {1, 1}});
    model.setPrimaryList(&primary);
    model.setSecondaryList(&secondary);
    // The model works on the caller's list through a pointer, so a change of its length has to be
    // followed by refresh(); here it shrinks first and then grows.
    primary.removeAt(1);
    model.refresh();
    primary.append({{"n", "d"}});
    model.refresh();
    // The lists are declared after the model and destroyed before it, so they are detached first;
    // with neither list set the table has no rows.
    model.setSecondaryList(nullptr);
    model.setPrimaryList(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
