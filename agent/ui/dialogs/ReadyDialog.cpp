#include "agent/ui/dialogs/ReadyDialog.h"

#include "agent/widgets/AnimatedLabel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

ReadyDialog::ReadyDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReadyDialog"));
    resize(484, 350);
    auto* layout = new QVBoxLayout(this);
    m_topic = new QLabel(this);
    m_topic->setObjectName(QStringLiteral("WelcomeTopic"));
    layout->addWidget(m_topic);
    auto* pad = new QWidget(this);
    pad->setObjectName(QStringLiteral("whitePad"));
    auto* padLayout = new QVBoxLayout(pad);
    auto* spinner = new CAnimatedSpinner(pad);
    spinner->setObjectName(QStringLiteral("m_progressSpiner"));
    spinner->setAlignment(Qt::AlignCenter);
    spinner->setState(0);
    padLayout->addWidget(spinner);
    m_readyLabel = new QLabel(pad);
    m_readyLabel->setObjectName(QStringLiteral("m_readyLabel"));
    m_readyLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    padLayout->addWidget(m_readyLabel);
    layout->addWidget(pad);
    layout->addStretch();
    retranslate();
}

void ReadyDialog::retranslate()
{
    m_topic->setText(tr("Ready"));
    m_readyLabel->setText(
        QStringLiteral("<p>%1</p>").arg(tr("Setup completed. Press &quot;Launch&quot; to start application.")));
}

void ReadyDialog::reject()
{
    emit exitClicked();
}

void ReadyDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit enterPressed();
    else
        QDialog::keyPressEvent(event);
}
