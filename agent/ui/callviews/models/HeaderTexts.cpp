#include "agent/ui/callviews/models/HeaderTexts.h"

bool HeaderTexts::set(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return false;
    m_texts.insert(section, value.toString());
    return true;
}

QVariant HeaderTexts::lookup(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !m_texts.contains(section))
        return QVariant();
    // The tooltip holds the whole text where a narrow section cuts it off.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_texts.value(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}
