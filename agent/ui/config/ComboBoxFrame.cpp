/*
 * Puts a combo box into a labelled row and translates between its rows and the setting's value.
 * getValue and setValue prefer an item's data and fall back to the row number, so lists with and
 * without data work alike. A change of row, whether by the user or by setValue, leaves through two
 * signals, one with the index and one with the data.
 */
#include "ComboBoxFrame.h"

#include "FrameParts.h"
#include "agent/widgets/StyledComboBoxes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>

ComboBoxFrame::ComboBoxFrame(QWidget* parent) : LabelledConfigFrame(parent), m_pComboBox(new CStyledComboBox(this))
{
    m_pComboBox->setObjectName("m_pComboBox");
    m_pComboBox->setFocusPolicy(Qt::StrongFocus);
    m_pComboBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A list of short words ("Disabled", "Hold") is measured a little short
    // of what the style sheet's padding leaves: room for ten characters at
    // least.
    m_pComboBox->setMinimumContentsLength(10);
    m_pComboBox->installEventFilter(this);
    setAccessibleControl(m_pComboBox);
    m_pMainTextLabel->setWordWrap(true);
    m_pAltTextLabel->setWordWrap(true);
    setMinimumWidth(520);
    setMaximumWidth(800);
    resize(520, 72);

    QHBoxLayout* layout = addRowLayout();
    layout->addWidget(m_pComboBox);

    // Slots run in the order they were connected, so swapping these two lines would send the data
    // signal before the index signal.
    connect(m_pComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &ComboBoxFrame::currentIndexChanged);
    connect(m_pComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &ComboBoxFrame::onCurrentIndexChanged);
}

QVariant ComboBoxFrame::getValue() const
{
    const QVariant data = m_pComboBox->currentData();
    // With no item chosen there is no data either, and the result is -1.
    return data.isValid() ? data : QVariant(m_pComboBox->currentIndex());
}

// With data 3, 6 and 7, loading 6 finds row 1. In a list without data, loading 2 finds nothing and
// selects row 2. A number beyond the last row leaves no item chosen, and a value that does not
// convert to a number counts as 0.
void ComboBoxFrame::setValue(const QVariant& value)
{
    const int wanted = value.toInt();
    const int index = m_pComboBox->findData(wanted, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_pComboBox->setCurrentIndex(index >= 0 ? index : wanted);
}

void ComboBoxFrame::addItem(const QString& text, const QVariant& data)
{
    m_pComboBox->addItem(text, data);
}

void ComboBoxFrame::addItems(const QStringList& texts)
{
    m_pComboBox->addItems(texts);
}

// The row stays in the model, so the other items keep their index: with row 1 of three hidden, the
// last is still row 2. An already chosen item stays chosen when it is disabled. An index without
// an item is ignored.
void ComboBoxFrame::setItemEnabled(int index, bool enabled)
{
    auto* model = qobject_cast<QStandardItemModel*>(m_pComboBox->model());
    QStandardItem* item = model ? model->item(index) : nullptr;
    if (!item)
        return;
    item->setEnabled(enabled);
    if (auto* list = qobject_cast<QListView*>(m_pComboBox->view()))
        list->setRowHidden(index, !enabled);
}

// An index without an item counts as disabled.
bool ComboBoxFrame::isItemEnabled(int index) const
{
    auto* model = qobject_cast<QStandardItemModel*>(m_pComboBox->model());
    QStandardItem* item = model ? model->item(index) : nullptr;
    return item && item->isEnabled();
}

// Compares the value as given, without setValue's conversion to a number or its fallback to a row;
// -1 means not found.
int ComboBoxFrame::findData(const QVariant& value) const
{
    return m_pComboBox->findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

int ComboBoxFrame::findText(const QString& text) const
{
    return m_pComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

QString ComboBoxFrame::currentText() const
{
    return m_pComboBox->currentText();
}

void ComboBoxFrame::setPlaceholderText(const QString& text)
{
    m_pComboBox->setPlaceholderText(text);
}

bool ComboBoxFrame::eventFilter(QObject* watched, QEvent* event)
{
    return ConfigFrameParts::HandWheelToParent(*this, watched, event) ||
           LabelledConfigFrame::eventFilter(watched, event);
}

void ComboBoxFrame::onCurrentIndexChanged(int index)
{
    // A cleared selection arrives as index -1, which has no data, so just the index signal goes
    // out.
    const QVariant data = m_pComboBox->itemData(index);
    if (data.isValid())
        emit currentDataChanged(data);
}
