#include "RadioButtonsFrame.h"

#include "FrameParts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

RadioButtonsFrame::RadioButtonsFrame(QWidget* parent)
    : LabelledConfigFrame(parent), m_buttonGroup(new QButtonGroup(this)), m_pRadioButtonLayout(new QVBoxLayout)
{
    m_pRadioButtonLayout->setObjectName("m_pRadioButtonLayout");
    m_pRadioButtonLayout->setSpacing(0);
    m_pRadioButtonLayout->setContentsMargins(15, 0, 0, 0);
    setMinimumSize(520, 75);
    setMaximumSize(800, 300);

    auto* layout = new QVBoxLayout(this);
    ConfigFrameParts::SetFrameMargins(*layout);
    layout->setSpacing(2);
    layout->addWidget(m_pMainTextLabel);
    layout->addWidget(m_pAltTextLabel);
    layout->addLayout(m_pRadioButtonLayout);
}

void RadioButtonsFrame::setLabelText(const QString& text)
{
    m_pMainTextLabel->setText(ConfigFrameParts::Marked(text));
}

QVariant RadioButtonsFrame::getValue() const
{
    return m_buttonGroup->checkedId();
}

void RadioButtonsFrame::setValue(const QVariant& value)
{
    if (QAbstractButton* button = m_buttonGroup->button(value.toInt()))
        button->setChecked(true);
}

void RadioButtonsFrame::setButtons(const QStringList& texts, const QList<int>& values)
{
    if (texts.size() != values.size())
        return;
    for (int i = 0; i < texts.size(); ++i) {
        auto* button = new QRadioButton(texts[i], this);
        button->setAccessibleName(texts[i]);
        button->setObjectName(QString("RadioButton_%1").arg(i));
        button->setFocusPolicy(Qt::StrongFocus);
        button->installEventFilter(this);
        m_pRadioButtonLayout->addWidget(button);
        m_buttonGroup->addButton(button, values[i]);
    }
    connect(m_buttonGroup, &QButtonGroup::idClicked, this, &RadioButtonsFrame::buttonClicked, Qt::UniqueConnection);
}

bool RadioButtonsFrame::eventFilter(QObject* watched, QEvent* event)
{
    return ConfigFrameParts::HandWheelToParent(*this, watched, event) ||
           LabelledConfigFrame::eventFilter(watched, event);
}
