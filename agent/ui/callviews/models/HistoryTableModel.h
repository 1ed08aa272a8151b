#pragma once
// The call history view's table: one row per history entry, oldest first.
//
// Field ids bound to keys by the contact controller: 0 "incoming",
// 1 "duration", 2 "startTime", 3 "name", 5 "farEndAddress",
// 6 "callWorkCodes". A cell of field type 1 shows the duration as
// "hh:mm:ss" (a day or more wraps), 2 the local start date and time (a
// date-time to sort by), 3 to 5 the field of the entry's first remote user
// ("remoteUsers"), 7 the text "Menu", any other the value as stored.
#include "agent/ui/callviews/models/BaseTableModel.h"

class HistoryTableModel : public BaseTableModel {
    Q_OBJECT
public:
    using BaseTableModel::BaseTableModel;
    ~HistoryTableModel() override = default;

protected:
    QVariant getCellData(const RecordList& list, int row, int column, int role) const override;
};
