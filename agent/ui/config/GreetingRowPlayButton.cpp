#include "GreetingRowPlayButton.h"

#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/StylePolish.h"

#include <QHBoxLayout>

GreetingRowPlayButton::GreetingRowPlayButton(QWidget* parent) : QFrame(parent), m_button(new CToolButtonFocus(this))
{
    m_button->setObjectName("GreetingHoverWidget");
    m_button->setFocusPolicy(Qt::StrongFocus);
    m_button->setAccessibleName(tr("Play"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button, 0, Qt::AlignCenter);
    setFace("play");
    m_button->setEnabled(false);
    connect(m_button, &QToolButton::clicked, this, &GreetingRowPlayButton::onButtonClicked);
}

void GreetingRowPlayButton::setPlaying()
{
    m_isPlaying = true;
    setFace("stop");
}

void GreetingRowPlayButton::setStopped()
{
    m_isPlaying = false;
    setFace("play");
}

void GreetingRowPlayButton::setButtonEnabled(bool enabled)
{
    m_button->setEnabled(enabled);
}

void GreetingRowPlayButton::onButtonClicked()
{
    emit buttonClicked(m_isPlaying);
}

void GreetingRowPlayButton::onAnyRowStartedPlay()
{
    if (!m_isPlaying)
        m_button->setEnabled(false);
}

void GreetingRowPlayButton::onAnyRowStopedPlay()
{
    if (!m_isPlaying && !m_filePath.isEmpty())
        m_button->setEnabled(true);
}

void GreetingRowPlayButton::setFace(const char* face)
{
    m_button->setText(QString::fromUtf8(qstrcmp(face, "play") == 0 ? "\u25B6" : "\u25FC"));
    QeltoWidgets::SetStyleProperty(*m_button, "name", face);
}
