#include "DisclaimerDialog.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/widgets/FocusButtons.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>

DisclaimerDialog::DisclaimerDialog(QWidget* parent) : CCustomDialog(parent), m_text(new QTextEdit(this))
{
    auto* form = new QFormLayout();
    auto* buttonRow = new QHBoxLayout();
    auto* label = new QLabel(tr("Message:"), this);
    auto* accept = new CPushButtonFocus(this);
    accept->setText(tr("Continue"));
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    m_text->setReadOnly(true);
    accept->setFixedWidth(120);
    buttonRow->addStretch();
    buttonRow->addWidget(accept);
    buttonRow->addStretch();
    form->addRow(label);
    form->addRow(m_text);
    form->addRow(buttonRow);
    setFixedHeight(200);
    setFixedWidth(400);
    setWindowTitle(tr("Qelto Agent Message"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setLayout(form);
    setObjectName(QStringLiteral("DisclaimerDialog"));
    m_text->setObjectName(objectName() + QStringLiteral("_DisclaimerTextEdit"));
    accept->setObjectName(objectName() + QStringLiteral("_AcceptBtn"));
    WEQ_TRACE() << "Constructor";
}

void DisclaimerDialog::setText(const QString& message)
{
    m_text->setText(message);
}

void DisclaimerDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    accept();
}
