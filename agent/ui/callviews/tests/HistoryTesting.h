/*
 * Builds a history window over a real table model, so that a test can feed in calls and read back
 * the names shown. Each HistoryCall becomes a nested hash, which the fixture appends to the list
 * the model reads. The fixture then connects the window's mapping signals to the model before it
 * sets up the mapping and attaches the model, so signals raised during setup already find a
 * receiver. Records, model, locks and window share the fixture's lifetime and refer to one another
 * by address.
 */
#pragma once
// The call history window over a history table model with records of the
// contact controller's shape, for the window's tests.
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/HistoryDialogForm.h"
#include "agent/ui/callviews/HistorySortFilterProxyModel.h"
#include "agent/ui/callviews/models/HistoryTableModel.h"

#include <QDateTime>
#include <QTableView>

#include <memory>

struct HistoryCall {
    QString kind;
    QString name;
    QString number;
    QDateTime start;
    int seconds = 0;
};

inline QHash<QString, QVariant> HistoryRecord(const HistoryCall& call)
{
    // Numbers travel as text: 75 seconds becomes "75", and the start becomes whole epoch seconds,
    // which drops milliseconds. Name and number sit one level deeper, in a list with one remote
    // user.
    return {{"incoming", call.kind},
            {"duration", QString::number(call.seconds)},
            {"startTime", QString::number(call.start.toSecsSinceEpoch())},
            {"callWorkCodes", QString()},
            {"remoteUsers", QVariantList{QVariantHash{{"name", call.name}, {"farEndAddress", call.number}}}}};
}

// The window with the model wired as the UI manager wires them: the column
// map and the headers go to the model, then the model to the window.
class HistoryWindowFixture {
public:
    explicit HistoryWindowFixture(const std::vector<HistoryCall>& calls = {}, const QDate& today = QDate())
    {
        for (const HistoryCall& call : calls)
            records.append(HistoryRecord(call));
        window = std::make_unique<HistoryDialog>(&locks);
        // An invalid date leaves the window's own clock in place. The date is captured by value
        // because the lambda outlives the constructor's parameter.
        if (today.isValid())
            window->setClock([today] { return today; });
        // The window is both sender and context, so the connection ends with it. The lambda holds
        // the fixture's address, so the fixture must stay where it was built.
        QObject::connect(window.get(), &HistoryDialog::raiseSetContactsModelMapping, window.get(),
                         [this](const IndexTypeMap& columns, ContactListMode) { model.setModelDataMapping(columns); });
        QObject::connect(window.get(), &HistoryDialog::raiseSetContactsHeaderData, window.get(),
                         [this](const QStringList& labels, ContactListMode) {
                             for (int column = 0; column < labels.size(); ++column)
                                 model.setHeaderData(column, Qt::Horizontal, labels.at(column), Qt::DisplayRole);
                         });
        model.setDataMapping(
            {{0, "incoming"}, {1, "duration"}, {2, "startTime"}, {3, "name"}, {5, "farEndAddress"}, {6, "callWorkCodes"}});
        model.setPrimaryList(&records);
        window->setupModelMapping();
        window->setListModel(&model);
    }
    QTableView* table() const { return window->form().m_pHistoryTableView; }
    // Reads column 1 through the proxy, so filtered rows are missing and the order is the one
    // shown.
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < window->proxyModel()->rowCount(); ++row)
            names << window->proxyModel()->index(row, 1).data().toString();
        return names;
    }

    // The declaration order matters: the window is destroyed first, while the locks, the model and
    // the records are still alive.
    BaseTableModel::RecordList records;
    HistoryTableModel model;
    CLockManager locks;
    std::unique_ptr<HistoryDialog> window;
};
