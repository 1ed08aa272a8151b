/*
 * Puts a check box into a labelled row and forwards its toggled signal as the frame's own, so
 * clicks and loaded values reach listeners the same way.
 */
#include "CheckBoxFrame.h"

#include "FrameParts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

CheckBoxFrame::CheckBoxFrame(QWidget* parent) : LabelledConfigFrame(parent), m_pCheckBox(new QCheckBox(this))
{
    m_pCheckBox->setObjectName("m_pCheckBox");
    m_pCheckBox->setFixedSize(25, 25);
    m_pCheckBox->setLayoutDirection(Qt::RightToLeft);
    m_pCheckBox->setFocusPolicy(Qt::StrongFocus);
    setAccessibleControl(m_pCheckBox);
    setMinimumSize(520, 50);
    setMaximumSize(800, 57);
    resize(520, 57);

    QHBoxLayout* layout = addRowLayout();
    layout->addWidget(m_pCheckBox);

    connect(m_pCheckBox, &QCheckBox::toggled, this, &CheckBoxFrame::toggled);
}

QVariant CheckBoxFrame::getValue() const
{
    return m_pCheckBox->isChecked() ? 1 : 0;
}

void CheckBoxFrame::setValue(const QVariant& value)
{
    const bool checked = value.toBool();
    m_pCheckBox->setChecked(checked);
    // Loading 1 into an unchecked box signals twice, once through setChecked and once here; a box
    // already checked signals once. Slots must therefore tolerate repeats.
    emit toggled(checked);
}
