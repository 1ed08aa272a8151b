#pragma once
// The control layer's four list models: greeting rules, greeting files,
// reason codes and certificates. Their own operations come with the
// greeting, reason-code and certificate lists.
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"

#include <QPair>
#include <QStringList>

// Greeting rules: fields "description", "kxz" (a wildcard pattern),
// "autoPlay" (0 never, 1 agent ready, 2 agent signed in, 3 every call),
// "filePath", "duration" (-1 without a recording) and "orderId" (the
// smallest non-zero one is preferred).
class GreetingsTableModel : public AbstractMappedTableModel {
    Q_OBJECT
public:
    using AbstractMappedTableModel::AbstractMappedTableModel;

    // A file path and its order number; empty and 0 when nothing matches.
    using Candidate = QPair<QString, int>;

    static QStringList autoPlayList();
    // The greatest order number plus 1.
    static int nextOrderId(const QList<MappedRecord>& records);
    // The preferred rule of the auto-play choice; for choice 1 only rules
    // without a KXZ pattern.
    static Candidate getFilePathByTrigger(const QList<MappedRecord>& records, int autoPlay);
    // The preferred rule of choice 1 whose KXZ pattern matches the KXZ
    // (case-insensitive).
    static Candidate getFilePathByKXZ(const QList<MappedRecord>& records, const QString& kxz);
};

class GreetingsListModel : public AbstractMappedTableModel {
    Q_OBJECT
public:
    using AbstractMappedTableModel::AbstractMappedTableModel;
};

// Reason codes: fields "type" (0 aux, 1 sign-out, 2 call work), "value"
// (digits), "description", "readOnly" (bit 0 removable, bit 1 editable,
// bit 2 default) and "duplicate" (derived by checkForDuplicates).
class ReasonCodesTableModel : public AbstractMappedTableModel {
    Q_OBJECT
public:
    using AbstractMappedTableModel::AbstractMappedTableModel;

    static constexpr int kRemovable = 1;
    static constexpr int kEditable = 2;
    static constexpr int kDefault = 4;

    QList<MappedRecord> reasonCodes(int type) const;
    // The value of the type's default code; "0" when there is none.
    QString getDefaultReasonCode(int type) const;
    // A value from 1 upward past every value of the type, as text.
    QString nextValue(int type) const;
    // Clears the default bit of every record of the type (modified set).
    void resetDefaultFlagForAllRecords(int type);
    // Marks every row whose type and numeric value another row shares.
    void checkForDuplicates();
    bool hasDuplicates() const { return m_hasDuplicates; }

private:
    bool m_hasDuplicates = false;
};

class CertificatesListModel : public AbstractMappedTableModel {
    Q_OBJECT
public:
    using AbstractMappedTableModel::AbstractMappedTableModel;
};
