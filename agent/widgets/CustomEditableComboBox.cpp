/*
 * Lays out the title, combo and hint label that the base class supplies, and refills the list
 * without disturbing what is being typed. setItems saves the edited text, rebuilds the entries
 * with the combo's signals blocked, and then restores selection, text and signal state in that
 * order.
 */
#include "CustomEditableComboBox.h"

#include "StyledComboBoxes.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

CCustomEditableComboBox::CCustomEditableComboBox(QWidget* parent)
    : CEditableComboFrame(new CStyledForCustomEditableComboBox, "CustomEditableComboBox",
                          "CustomEditableComboBox_Title", "CustomEditableComboBox_AltText", Qt::AlignLeft, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titleLabel());
    layout->addWidget(comboBox());
    layout->addWidget(altTextLabel());
}

void CCustomEditableComboBox::setTitle(const QString& text)
{
    comboBox()->setAccessibleName(text);
    QLabel* label = titleLabel();
    label->setText(text);
    label->adjustSize();
    // Widened by one line spacing after fitting: a label 80 wide with a spacing of 16 becomes 96.
    label->resize(label->width() + QFontMetrics(label->font()).lineSpacing(), label->height());
    label->show();
}

void CCustomEditableComboBox::clear()
{
    clearText(true);
}

void CCustomEditableComboBox::setItems(const QMap<QString, QString>& items)
{
    QComboBox* combo = comboBox();
    // The earlier state is kept for the end, so a block set by the caller survives.
    const bool blocked = combo->blockSignals(true);
    const QString edited = combo->currentText();
    combo->clear();
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        combo->addItem(it.key(), it.value());
    // Filling an empty list chose its first entry: the entry of the kept
    // text, if any, is the chosen one again.
    combo->setCurrentIndex(combo->findText(edited, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Choosing an index, -1 included, overwrites the edited text, so it is put back afterwards; a
    // typed "12" without an entry would be lost.
    combo->setEditText(edited);
    combo->blockSignals(blocked);
}

bool CCustomEditableComboBox::hintOnFocusIn() const
{
    return property("name").toString() != "CallPanelInput";
}
