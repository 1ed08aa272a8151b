#pragma once
// The greeting rules: records with the keys "id", "kxz" (a wildcard
// pattern, matched without regard to case), "description", "autoPlay" (the
// play trigger: 0 never, 1 agent ready, 2 agent signed in, 3 every call),
// "filePath" (relative paths are inside the greetings folder), "duration"
// (milliseconds, -1 without a recording) and "orderId".
//
// Field ids: 0 "id", 1 "kxz", 2 "description", 3 "autoPlay", 4 "filePath",
// 5 "duration", 7 "orderId", 8 the play column, 9 the selection column,
// 10 the context-menu column. Qt::UserRole answers the field id.
#include "agent/ui/callviews/models/CheckableMappedTableModel.h"

#include <QStringList>

class GreetingsTableModel : public CheckableMappedTableModel {
    Q_OBJECT
public:
    explicit GreetingsTableModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The trigger texts by trigger number, translated.
    QStringList getAutoPlayList() const;
    // The greatest order number of the rules plus 1 (1 without rules).
    int getNextOrderId() const;

    // The look-ups work on a copy of the rules, so that another thread can
    // ask while the GUI thread edits the model. Both answer a record with
    // "filePath" and "orderId" of the first matching rule, or an empty one.
    //
    // A rule matches a trigger when its "autoPlay" is the trigger; for
    // trigger 1 only rules without a KXZ pattern.
    static MappedRecord getFilePathByTrigger(const QList<MappedRecord>& rules, int trigger);
    // A rule of trigger 1 whose pattern matches the whole KXZ. When none
    // does, with H.323 signaling a KXZ of exactly 15 characters also finds
    // a rule of trigger 1 whose pattern holds it.
    static MappedRecord getFilePathByKXZ(const QList<MappedRecord>& rules, const QString& kxz);

private:
    QStringList m_triggerTexts;
};
