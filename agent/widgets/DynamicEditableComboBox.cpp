#include "DynamicEditableComboBox.h"

#include "StyledComboBoxes.h"

#include <QLabel>
#include <QVBoxLayout>

CDynamicEditableComboBox::CDynamicEditableComboBox(QWidget* parent)
    : CEditableComboFrame(new CDynamicComboBox, "DynamicEditableComboBox", "DynamicEditableComboBox_Title",
                          "DynamicEditableComboBox_AltText", Qt::AlignHCenter, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(comboBox());
    layout->addWidget(altTextLabel());
    connect(comboBox(), &QComboBox::editTextChanged, this, &CDynamicEditableComboBox::comboBoxTextChanged);
}

void CDynamicEditableComboBox::clear()
{
    clearText(false);
}
