#include "ExclusionListFrame.h"

#include "FrameParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

ExclusionListFrame::ExclusionListFrame(QWidget* parent)
    : LabelledConfigFrame(parent), m_pPlainTextEdit(new QPlainTextEdit(this))
{
    m_pPlainTextEdit->setObjectName("m_pPlainTextEdit");
    m_pPlainTextEdit->setTabChangesFocus(true);
    m_pPlainTextEdit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_pMainTextLabel->setProperty("name", QVariant());
    m_pAltTextLabel->setProperty("name", QVariant());
    setAccessibleControl(m_pPlainTextEdit);
    setMinimumSize(520, 56);
    setMaximumSize(800, 94);
    resize(520, 94);

    auto* labels = new QVBoxLayout;
    labels->addWidget(m_pAltTextLabel);
    labels->addWidget(m_pMainTextLabel);
    labels->addStretch();
    auto* layout = new QHBoxLayout(this);
    ConfigFrameParts::SetFrameMargins(*layout);
    layout->addLayout(labels, 1);
    layout->addWidget(m_pPlainTextEdit);
}

bool ExclusionListFrame::matchesSearch(const QString&) const
{
    return false;
}

QVariant ExclusionListFrame::getValue() const
{
    return m_pPlainTextEdit->toPlainText().trimmed();
}

void ExclusionListFrame::setValue(const QVariant& value)
{
    m_pPlainTextEdit->setPlainText(value.toString());
}
