/*
 * Wraps one text edit as a settings item: setValue() fills it and getValue() reads it back
 * trimmed, so a text loaded with blanks around it comes back without them.
 */
#include "StartupMessageFrame.h"

#include "FrameParts.h"

#include <QTextEdit>
#include <QVBoxLayout>

StartupMessageFrame::StartupMessageFrame(QWidget* parent) : CustomConfigFrame(parent), m_pTextEdit(new QTextEdit(this))
{
    m_pTextEdit->setObjectName("m_pTextEdit");
    m_pTextEdit->setAccessibleName(tr("Startup message"));
    // Tab moves on to the next widget instead of typing a tab character.
    m_pTextEdit->setTabChangesFocus(true);
    setMinimumSize(520, 56);
    setMaximumSize(800, 94);
    resize(520, 94);
    auto* layout = new QVBoxLayout(this);
    ConfigFrameParts::SetFrameMargins(*layout);
    layout->addWidget(m_pTextEdit);
}

QVariant StartupMessageFrame::getValue() const
{
    return m_pTextEdit->toPlainText().trimmed();
}

void StartupMessageFrame::setValue(const QVariant& value)
{
    m_pTextEdit->setText(value.toString());
}
