#include "HeaderFrame.h"

#include "FrameParts.h"

#include <QHBoxLayout>
#include <QLabel>

HeaderFrame::HeaderFrame(QWidget* parent) : CustomConfigFrame(parent), m_TextLabel(new QLabel(tr("Text"), this))
{
    m_TextLabel->setObjectName("m_TextLabel");
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    setMinimumSize(520, 37);
    setMaximumSize(800, 60);
    resize(520, 42);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 15, 15, 15);
    layout->addWidget(m_TextLabel);
}

void HeaderFrame::setHeaderText(const QString& text)
{
    m_TextLabel->setText(ConfigFrameParts::Marked(text));
}

bool HeaderFrame::matchesSearch(const QString& text) const
{
    return m_TextLabel->text().contains(text, Qt::CaseInsensitive);
}
