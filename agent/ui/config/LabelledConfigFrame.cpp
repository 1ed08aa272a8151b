#include "LabelledConfigFrame.h"

#include "FrameParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

LabelledConfigFrame::LabelledConfigFrame(QWidget* parent)
    : CustomConfigFrame(parent), m_pMainTextLabel(new QLabel(this)), m_pAltTextLabel(new QLabel(this))
{
    m_pMainTextLabel->setObjectName("m_pMainTextLabel");
    m_pMainTextLabel->setProperty("name", "ConfigDialog_FrameMainText");
    m_pAltTextLabel->setObjectName("m_pAltTextLabel");
    m_pAltTextLabel->setProperty("name", "ConfigDialog_FrameAltText");
    m_pAltTextLabel->hide();
}

void LabelledConfigFrame::setLabelText(const QString& text)
{
    m_pMainTextLabel->setText(ConfigFrameParts::Marked(text));
    if (m_accessibleControl)
        m_accessibleControl->setAccessibleName(text);
}

void LabelledConfigFrame::setAltText(const QString& text)
{
    if (text.isEmpty()) {
        m_pAltTextLabel->clear();
        m_pAltTextLabel->hide();
        return;
    }
    m_pAltTextLabel->setText(ConfigFrameParts::Marked(text));
    m_pAltTextLabel->show();
}

bool LabelledConfigFrame::matchesSearch(const QString& text) const
{
    return m_pMainTextLabel->text().contains(text, Qt::CaseInsensitive);
}

QString LabelledConfigFrame::labelText() const
{
    return m_pMainTextLabel->text();
}

QHBoxLayout* LabelledConfigFrame::addRowLayout()
{
    auto* labels = new QVBoxLayout;
    labels->addWidget(m_pMainTextLabel);
    labels->addWidget(m_pAltTextLabel);
    auto* layout = new QHBoxLayout(this);
    ConfigFrameParts::SetFrameMargins(*layout);
    layout->addLayout(labels, 1);
    return layout;
}
