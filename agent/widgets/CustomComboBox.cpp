/*
 * Wraps a styled combo box and republishes its index change as two signals, the text first and
 * then the index. Refilling or clearing the list goes through the same path, so listeners hear of
 * those changes too. The focus handlers here only switch the frame's state.
 */
#include "CustomComboBox.h"

#include "InputLabels.h"
#include "StyledComboBoxes.h"

#include <QLabel>
#include <QVBoxLayout>

CCustomComboBox::CCustomComboBox(QWidget* parent)
    : CInputFrame(parent),
      m_titleLabel(QeltoWidgets::MakeTitleLabel(this, "Label_Title", QSizePolicy::Minimum)),
      m_altTextLabel(QeltoWidgets::MakeAltTextLabel(this, "Label_AltText", " ")),
      m_comboBox(new CStyledComboBox(this))
{
    m_altTextLabel->hide();
    m_comboBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_comboBox->setFocusPolicy(Qt::StrongFocus);
    m_comboBox->setObjectName("ComboBox");
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_comboBox);
    layout->addWidget(m_altTextLabel);
    connect(m_comboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // With no selection left the index is -1 and the text is empty.
        emit currentIndexChanged(m_comboBox->itemText(index));
        emit currentIndexChanged(index);
    });
    watch(m_comboBox);
}

void CCustomComboBox::clear()
{
    m_comboBox->clear();
}

QVariant CCustomComboBox::currentData() const
{
    return m_comboBox->currentData(Qt::UserRole);
}

int CCustomComboBox::findData(const QString& value) const
{
    // Searches the UserRole values, which only the two-list setItems stores; the shown texts are
    // not compared.
    return m_comboBox->findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

QString CCustomComboBox::currentText() const
{
    return m_comboBox->currentText();
}

void CCustomComboBox::setCurrentIndex(int index)
{
    m_comboBox->setCurrentIndex(index);
}

void CCustomComboBox::setItems(const QStringList& texts)
{
    m_comboBox->clear();
    m_comboBox->addItems(texts);
    m_comboBox->setAccessibleDescription(texts.join("; "));
}

void CCustomComboBox::setItems(const QStringList& texts, const QStringList& values)
{
    // Clearing a list with a selection reports index -1; the first item added is then selected and
    // reports 0 while it is still alone in the list.
    m_comboBox->clear();
    // Three texts with two values give two items.
    for (int i = 0; i < qMin(texts.size(), values.size()); ++i)
        m_comboBox->addItem(texts.at(i), values.at(i));
    m_comboBox->setAccessibleDescription(texts.join("; "));
}

void CCustomComboBox::setTitle(const QString& text)
{
    QeltoWidgets::SetTitle(*m_titleLabel, text);
}

void CCustomComboBox::editorFocusOut()
{
    setState(kActive);
}

void CCustomComboBox::editorFocusIn()
{
    setState(kFocused);
}
