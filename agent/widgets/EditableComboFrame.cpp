#include "EditableComboFrame.h"

#include "InputLabels.h"
#include "StylePolish.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

CEditableComboFrame::CEditableComboFrame(QComboBox* comboBox, const char* editorName, const char* titleName,
                                         const char* altTextName, Qt::Alignment titleAlignment, QWidget* parent)
    : CInputFrame(parent),
      m_titleLabel(QeltoWidgets::MakeTitleLabel(this, titleName, QSizePolicy::Fixed, titleAlignment)),
      m_altTextLabel(QeltoWidgets::MakeAltTextLabel(this, altTextName, QString())),
      m_comboBox(comboBox)
{
    m_titleLabel->setScaledContents(true);
    m_comboBox->setParent(this);
    m_comboBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_comboBox->setEditable(true);
    m_comboBox->setFocusPolicy(Qt::StrongFocus);
    m_comboBox->setIconSize(QSize(12, 12));
    m_comboBox->setObjectName(editorName);
    connect(m_comboBox, &QComboBox::currentTextChanged, this, &CEditableComboFrame::onCurrentIndexChanged);
    watch(m_comboBox);
}

void CEditableComboFrame::setPlaceholderText(const QString& text)
{
    m_hintText = text;
    m_comboBox->lineEdit()->setPlaceholderText(text);
    m_altTextLabel->clear();
}

QString CEditableComboFrame::currentValue() const
{
    const QString text = m_comboBox->currentText();
    const int index = m_comboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        const QVariant value = m_comboBox->itemData(index, Qt::UserRole);
        if (value.isValid() && !value.toString().isEmpty())
            return value.toString();
    }
    return text;
}

void CEditableComboFrame::onCurrentIndexChanged(const QString& text)
{
    if (text.isEmpty() || m_comboBox->lineEdit()->placeholderText().isEmpty())
        return;
    showHintBelow();
    QeltoWidgets::Repolish(*this);
}

void CEditableComboFrame::clearText(bool resetIndex)
{
    if (resetIndex)
        m_comboBox->setCurrentIndex(-1);
    m_comboBox->clearEditText();
    if (m_comboBox->hasFocus())
        return;
    // An empty field shows its hint inside, as before anything was entered.
    m_comboBox->lineEdit()->setPlaceholderText(m_hintText);
    m_altTextLabel->clear();
}

void CEditableComboFrame::editorFocusOut()
{
    if (m_comboBox->currentText().isEmpty()) {
        m_comboBox->lineEdit()->setPlaceholderText(m_hintText);
        m_altTextLabel->clear();
    }
    setState(kActive);
    emit focusOut(this);
}

void CEditableComboFrame::editorFocusIn()
{
    if (hintOnFocusIn())
        m_altTextLabel->setText(m_hintText);
    m_comboBox->lineEdit()->setPlaceholderText(QString());
    m_comboBox->setFocus();
    setState(kFocused);
    emit focusIn(this);
}

void CEditableComboFrame::showHintBelow()
{
    m_altTextLabel->setText(m_hintText);
    m_comboBox->lineEdit()->setPlaceholderText(QString());
}
