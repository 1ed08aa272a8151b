#include "CustomConfigFrame.h"

CustomConfigFrame::CustomConfigFrame(QWidget* parent) : QFrame(parent) {}

void CustomConfigFrame::setLabelText(const QString&) {}

void CustomConfigFrame::setAltText(const QString&) {}

bool CustomConfigFrame::matchesSearch(const QString&) const
{
    return false;
}

void CustomConfigFrame::setDisabledFlags(DisableReasons reasons)
{
    if (reasons & LockedByAdministrator)
        m_disableMask |= LockedByAdministrator;
    const DisableReasons effective = reasons & m_disableMask;
    setAltText(reasonTextFor(effective));
    setEnabled(effective == 0);
}

void CustomConfigFrame::setDisabledFlags(int flags, int extra)
{
    setDisabledFlags(DisableReasons(quint32(flags)) | DisableReasons(quint32(extra)) << 32);
}

QVariant CustomConfigFrame::getValue() const
{
    return QVariant();
}

void CustomConfigFrame::setValue(const QVariant&) {}

bool CustomConfigFrame::applySearch(const QString& text)
{
    if (m_hiddenByUser)
        return false;
    const bool matches = matchesSearch(text);
    setVisible(matches);
    return matches;
}

bool CustomConfigFrame::isValid() const
{
    return true;
}

QString CustomConfigFrame::unmetRules() const
{
    return QString();
}

QString CustomConfigFrame::labelText() const
{
    return QString();
}

void CustomConfigFrame::setItemVisible(bool visible)
{
    setVisible(visible);
    m_hiddenByUser = !visible;
}

void CustomConfigFrame::updateValidationState() {}
