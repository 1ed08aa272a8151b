#pragma once
// The horizontal header texts of a table model: stored per section for the
// display role, shown left and vertically centred, and the tooltip (the
// whole text, where a narrow section cuts it off). Every other question is
// left to QAbstractItemModel's default answer.
#include <QMap>
#include <QString>
#include <QVariant>

class HeaderTexts {
public:
    // True when the text was stored (horizontal display role only).
    bool set(int section, Qt::Orientation orientation, const QVariant& value, int role);
    // The stored answer; invalid when the default answer applies.
    QVariant lookup(int section, Qt::Orientation orientation, int role) const;
    QString text(int section) const { return m_texts.value(section); }

private:
    QMap<int, QString> m_texts;
};
