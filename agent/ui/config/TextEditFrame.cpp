#include "TextEditFrame.h"

#include "FrameParts.h"
#include "agent/widgets/StylePolish.h"
#include "validationrules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

TextEditFrame::TextEditFrame(QWidget* parent)
    : LabelledConfigFrame(parent), m_pLineEdit(new QLineEdit(this)), m_pValidationLabel(new QLabel(this))
{
    m_pLineEdit->setObjectName("m_pLineEdit");
    m_pLineEdit->setProperty("name", "ConfigDialog_FrameLineText");
    m_pLineEdit->setProperty("isValid", true);
    m_pLineEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLineEdit->setPlaceholderText(tr("Not specified"));
    m_pLineEdit->setFocusPolicy(Qt::StrongFocus);
    m_pValidationLabel->setObjectName("m_pValidationLabel");
    m_pValidationLabel->setFixedSize(16, 16);
    m_pValidationLabel->setProperty("isValid", true);
    m_pMainTextLabel->setWordWrap(true);
    setAccessibleControl(m_pLineEdit);
    setMinimumWidth(520);
    setMaximumWidth(800);
    resize(520, 57);

    QHBoxLayout* layout = addRowLayout();
    layout->setSpacing(3);
    layout->addWidget(m_pValidationLabel);
    layout->addWidget(m_pLineEdit);

    connect(m_pLineEdit, &QLineEdit::textEdited, this, &TextEditFrame::textEdited);
    connect(m_pLineEdit, &QLineEdit::textEdited, this, &TextEditFrame::updateValidationState);
    m_pLineEdit->installEventFilter(this);
    updateValidationState();
}

QVariant TextEditFrame::getValue() const
{
    return m_pLineEdit->text();
}

void TextEditFrame::setValue(const QVariant& value)
{
    m_pLineEdit->setText(value.toString());
}

bool TextEditFrame::isValid() const
{
    return m_pLineEdit->hasAcceptableInput() || !isEnabled() || isHiddenByUser();
}

QString TextEditFrame::unmetRules() const
{
    return isValid() ? QString() : ValidationRules::RuleLines(m_validationMessage);
}

void TextEditFrame::setValidator(const QValidator* validator)
{
    m_pLineEdit->setValidator(validator);
}

void TextEditFrame::setValidationMessage(const QString& message)
{
    m_validationMessage = message;
}

void TextEditFrame::setEchoMode(QLineEdit::EchoMode mode)
{
    m_pLineEdit->setEchoMode(mode);
}

void TextEditFrame::setReadOnly(bool readOnly)
{
    m_pLineEdit->setReadOnly(readOnly);
}

void TextEditFrame::updateValidationState()
{
    const bool valid = isValid();
    ConfigFrameParts::ShowValidity(*m_pLineEdit, *m_pValidationLabel, valid, m_validationMessage);
    QeltoWidgets::Repolish(*this);
    if (valid != m_lastValid) {
        m_lastValid = valid;
        emit validationStateChanged(valid);
    }
}

bool TextEditFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pLineEdit && event->type() == QEvent::FocusOut)
        updateValidationState();
    return LabelledConfigFrame::eventFilter(watched, event);
}
