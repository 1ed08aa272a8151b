/*
 * Lays out a left button, an editable combo box and a right button in one row, and passes names,
 * texts and values on to them. Most setters go to the combo box wrapper, while marking, clearing
 * marks and validation reach through it to the inner QComboBox. A mark is an icon on a list item,
 * so it leaves the item's text and data untouched.
 */
#include "CallControlBox.h"

#include "CustomEditableComboBox.h"
#include "FocusButtons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QRegExpValidator>

namespace {
const char* const kWorkCodeMarkIcon = ":/Icons/Resources/skins/default/icons/toolbtn/checked-on.svg";
} // namespace

CCallControlBox::CCallControlBox(QWidget* parent)
    : CControlBoxFrame(parent), m_rightButton(makeButton()), m_comboBox(new CCustomEditableComboBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(leftButton());
    layout->addWidget(m_comboBox);
    layout->addWidget(m_rightButton);
    connect(m_rightButton, &QAbstractButton::clicked, this, &CCallControlBox::rightButtonClicked);
    setEditor(m_comboBox);
    // A typed code is sent as typed: the list completes nothing into it.
    m_comboBox->comboBox()->setCompleter(nullptr);
}

void CCallControlBox::setRightButtonName(const QString& name, bool secondary)
{
    QeltoWidgets::SetButtonName(*m_rightButton, name, secondary);
}

void CCallControlBox::setRightButtonAccessibleName(const QString& text)
{
    QeltoWidgets::SetButtonAccessibleName(*m_rightButton, text);
}

void CCallControlBox::setComboBoxAccessibleName(const QString& text)
{
    m_comboBox->setAccessibleName(text);
}

void CCallControlBox::setEditorName(const QString& name)
{
    m_comboBox->setProperty("name", name);
}

void CCallControlBox::setPlaceholderText(const QString& text)
{
    m_comboBox->setPlaceholderText(text);
}

void CCallControlBox::setTitle(const QString& text)
{
    m_comboBox->setTitle(text);
}

void CCallControlBox::clear()
{
    m_comboBox->clear();
}

QString CCallControlBox::currentValue() const
{
    return m_comboBox->currentValue();
}

void CCallControlBox::hideAltText()
{
    m_comboBox->altTextLabel()->hide();
}

void CCallControlBox::setItems(const QMap<QString, QString>& items)
{
    m_comboBox->setItems(items);
}

void CCallControlBox::markItem(const QString& text)
{
    QComboBox* combo = m_comboBox->comboBox();
    // Looks for the item's data, not its label, and respects case: marking "ab" does not find an
    // item whose data is "AB" but adds a new one. An added item carries the text as its data too,
    // so marking the same text again finds it and adds no duplicate.
    const int index = combo->findData(text, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        combo->addItem(QIcon(kWorkCodeMarkIcon), text, text);
    else
        combo->setItemIcon(index, QIcon(kWorkCodeMarkIcon));
}

// Takes off the icons only: items that markItem() added stay in the list.
void CCallControlBox::clearItemIcons()
{
    QComboBox* combo = m_comboBox->comboBox();
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemIcon(i, QIcon());
}

void CCallControlBox::setValidator(const QRegExp& pattern)
{
    // The combo box does not take ownership of a validator, so m_comboBox is made its parent and
    // deletes it.
    m_comboBox->comboBox()->setValidator(new QRegExpValidator(pattern, m_comboBox));
}
