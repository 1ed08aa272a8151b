#pragma once
// QStatsData: the figures of one queue row of the statistics console. Two
// entries: 0 the number of queued calls, 1 the oldest queued time in
// seconds. Each history is newest first; an empty history reads as the
// single value 0 (a default value has empty histories).
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariant>

struct QStatsData {
    QList<int> history[2];
    bool exceeded[2] = {false, false};
    // Empty: a plain number; otherwise a QTime format applied to seconds.
    QStringList formats{QString(), QStringLiteral("mm:ss")};
    QStringList labels{QStringLiteral("calls"), QStringLiteral("time")};
    int skill = 0;

    // The entry's history, [0] when it is empty.
    QList<int> values(int entry) const;
    int current(int entry) const { return values(entry).first(); }
    int maximum(int entry) const;
    QString format(int entry) const { return formats.value(entry); }
    QString label(int entry) const { return labels.value(entry); }

    // The held value, or the converted one, or a default value.
    static QStatsData fromVariant(const QVariant& value);
    // Whether the variant holds or converts to a QStatsData.
    static bool isStatsData(const QVariant& value);
};

Q_DECLARE_METATYPE(QStatsData)

// Registers the type under the name "QStatsData"; repeated calls are fine.
void RegisterQStatsDataMetaType();
