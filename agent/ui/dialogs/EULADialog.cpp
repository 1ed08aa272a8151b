#include "agent/ui/dialogs/EULADialog.h"

#include "core/base/Errors.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

EULADialog::EULADialog(const QString& path, QWidget* owner, bool readOnly) : QDialog(owner)
{
    setObjectName(QStringLiteral("EULADialog"));
    resize(601, 576);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(16);
    m_topic = new QLabel(this);
    m_topic->setObjectName(QStringLiteral("WelcomeTopic"));
    layout->addWidget(m_topic);
    auto* pad = new QWidget(this);
    pad->setObjectName(QStringLiteral("whitePad"));
    auto* padLayout = new QVBoxLayout(pad);
    padLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_textEdit = new QTextEdit(pad);
    m_textEdit->setObjectName(QStringLiteral("m_textEdit"));
    m_textEdit->setReadOnly(true);
    padLayout->addWidget(m_textEdit);
    layout->addWidget(pad);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_checkBox = new QCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("m_checkBox"));
    row->addWidget(m_checkBox);
    layout->addLayout(row);
    retranslate();
    loadText(path);
    if (readOnly)
        m_checkBox->hide();
    else
        connect(m_checkBox, SIGNAL(toggled(bool)), owner, SLOT(enableNextButton(bool)));
}

void EULADialog::retranslate()
{
    setWindowTitle(tr("Qelto Agent EULA"));
    m_topic->setText(tr("End User License Agreement"));
    m_checkBox->setText(tr("I agree"));
    m_checkBox->setAccessibleName(tr("I agree"));
}

void EULADialog::loadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw weq_error("EULA file cannot be opened");
    const QString text = QString::fromUtf8(file.readAll());
    // Qt shows HTML as rich text and anything else as plain text.
    m_textEdit->setText(text);
    m_textEdit->setAccessibleName(text);
}

bool EULADialog::isAccepted() const
{
    return m_checkBox->checkState() != Qt::Unchecked;
}

void EULADialog::setAccepted()
{
    m_checkBox->setChecked(true);
}

void EULADialog::reject()
{
    emit exitClicked();
}

void EULADialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit enterPressed();
        break;
    case Qt::Key_Escape:
        emit escPressed();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}
