#include "DynamicControlBox.h"

#include "DynamicEditableComboBox.h"
#include "FocusButtons.h"
#include "StyledComboBoxes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

CDynamicControlBox::CDynamicControlBox(QWidget* parent)
    : CControlBoxFrame(parent),
      m_rightButton(makeButton()),
      m_pendingLabel(new QLabel(this)),
      m_comboBox(new CDynamicEditableComboBox(this))
{
    m_pendingLabel->setAlignment(Qt::AlignCenter);
    m_pendingLabel->setObjectName("DynamicControlBox_PendingLabel");
    m_pendingLabel->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(leftButton());
    layout->addWidget(m_pendingLabel);
    layout->addWidget(m_comboBox);
    layout->addWidget(m_rightButton);
    connect(m_rightButton, &QAbstractButton::clicked, this, &CDynamicControlBox::rightButtonClicked);
    connect(m_comboBox, &CCustomFrame::focusIn, this, &CDynamicControlBox::onComboBoxFocusIn);
    setEditor(m_comboBox);
}

void CDynamicControlBox::setRightButtonName(const QString& name, bool secondary)
{
    QeltoWidgets::SetButtonName(*m_rightButton, name, secondary);
}

void CDynamicControlBox::setRightButtonAccessibleName(const QString& text)
{
    QeltoWidgets::SetButtonAccessibleName(*m_rightButton, text);
}

void CDynamicControlBox::setComboBoxAccessibleName(const QString& text)
{
    m_comboBox->setAccessibleName(text);
}

void CDynamicControlBox::setEditorName(const QString& name)
{
    m_comboBox->comboBox()->setProperty("name", name);
}

void CDynamicControlBox::setPlaceholderText(const QString& text)
{
    m_comboBox->setPlaceholderText(text);
}

void CDynamicControlBox::clear()
{
    m_comboBox->clear();
}

QString CDynamicControlBox::currentValue() const
{
    return m_comboBox->currentValue();
}

void CDynamicControlBox::hideAltText()
{
    m_comboBox->altTextLabel()->hide();
}

int CDynamicControlBox::currentLineId() const
{
    const QComboBox* combo = m_comboBox->comboBox();
    const int index = combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return -1;
    const QVariant id = combo->itemData(index, CDynamicComboBox::kSessionIdRole);
    return id.isValid() && !id.toString().isEmpty() ? id.toInt() : -1;
}

void CDynamicControlBox::setPending(bool pending)
{
    m_comboBox->setVisible(!pending);
    m_pendingLabel->setVisible(pending);
}

void CDynamicControlBox::setPendingText(const QString& text)
{
    m_pendingLabel->setText(text);
}

void CDynamicControlBox::setRightButtonEnabled(bool enabled, bool followText)
{
    disconnect(m_followText);
    if (followText) {
        m_rightButton->setEnabled(!m_comboBox->comboBox()->currentText().isEmpty());
        m_followText = connect(m_comboBox, &CDynamicEditableComboBox::comboBoxTextChanged, this,
                               &CDynamicControlBox::onComboBoxTextChanged);
    } else {
        m_rightButton->setEnabled(enabled);
    }
}

bool CDynamicControlBox::isRightButtonEnabled() const
{
    return m_rightButton->isEnabled();
}

void CDynamicControlBox::hideRightButton()
{
    m_rightButton->hide();
}

void CDynamicControlBox::onComboBoxTextChanged(const QString& text)
{
    m_rightButton->setEnabled(!text.isEmpty());
}

void CDynamicControlBox::onComboBoxFocusIn()
{
    emit focusIn(this);
}
