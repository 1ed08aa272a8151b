/*
 * Lays out a device row, a volume row and a test row in one grid and turns the signals of the
 * inner controls into the frame's own. The control pointers live in a struct that the constructor
 * allocates and the destructor deletes. A slider move by the user goes through
 * onSliderValueChanged, which updates the number beside it and then signals. setVolume takes the
 * other path: it silences the slider and writes the number itself. Events of the combo box and the
 * slider pass through eventFilter first.
 */
#include "AudioDeviceFrame.h"

#include "FrameParts.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/StyledComboBoxes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QSpacerItem>

// Holds plain pointers. The widgets are children of the frame and are destroyed with it, so
// deleting this struct frees no widget.
struct AudioDeviceFrame::SForm {
    QLabel* m_pDeviceLabel;
    CStyledComboBox* m_pComboBox;
    QLabel* m_pVolumeLabel;
    QLabel* m_pIconLabel;
    QSlider* m_pVolumeSlider;
    QLabel* m_pVolumeValueLabel;
    QLabel* m_pTestLabel;
    QProgressBar* m_pGainProgressBar;
    CPushButtonFocus* m_pTestPushButton;
};

namespace {

// The shared minimum width makes the controls start at the same place in frames stacked above one
// another, as long as no caption needs more than 150 pixels.
QLabel* RowCaption(const QString& text, const char* objectName, QWidget* parent)
{
    QLabel* label = ConfigFrameParts::Caption(text, objectName, parent);
    label->setMinimumWidth(150);
    return label;
}

} // namespace

AudioDeviceFrame::AudioDeviceFrame(QWidget* parent) : CustomConfigFrame(parent), m_form(new SForm)
{
    ConfigFrameParts::SetPanelShape(*this, "AudioDeviceFrame", 1);
    resize(510, 120);
    setMinimumSize(510, 120);
    setMaximumSize(800, 130);

    SForm& f = *m_form;
    f.m_pDeviceLabel = RowCaption(tr("Device"), "m_pDeviceLabel", this);
    f.m_pComboBox = new CStyledComboBox(this);
    f.m_pComboBox->setObjectName("m_pComboBox");
    f.m_pComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    f.m_pComboBox->setMinimumHeight(24);
    f.m_pComboBox->setFocusPolicy(Qt::StrongFocus);
    f.m_pComboBox->setAccessibleName(tr("Device"));
    f.m_pVolumeLabel = RowCaption(tr("Volume"), "m_pVolumeLabel", this);
    f.m_pIconLabel = new QLabel(this);
    f.m_pIconLabel->setObjectName("m_pIconLabel");
    f.m_pIconLabel->setProperty("name", "ConfigDialog_AudioIcon");
    f.m_pIconLabel->setFixedSize(16, 16);
    f.m_pVolumeSlider = new QSlider(Qt::Horizontal, this);
    f.m_pVolumeSlider->setObjectName("m_pVolumeSlider");
    f.m_pVolumeSlider->setRange(0, 10);
    f.m_pVolumeSlider->setSingleStep(1);
    // With a page step equal to the single step, the Page keys move the volume by one mark, just
    // as the arrow keys do.
    f.m_pVolumeSlider->setPageStep(1);
    f.m_pVolumeSlider->setTickPosition(QSlider::TicksBelow);
    f.m_pVolumeSlider->setTickInterval(1);
    f.m_pVolumeSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    f.m_pVolumeSlider->setFocusPolicy(Qt::StrongFocus);
    f.m_pVolumeSlider->setAccessibleName(tr("Volume"));
    f.m_pVolumeValueLabel = new QLabel("TextLabel", this);
    f.m_pVolumeValueLabel->setObjectName("m_pVolumeValueLabel");
    f.m_pVolumeValueLabel->setFixedWidth(28);
    f.m_pVolumeValueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.m_pTestLabel = RowCaption(tr("Test"), "m_pTestLabel", this);
    f.m_pGainProgressBar = new QProgressBar(this);
    f.m_pGainProgressBar->setObjectName("m_pGainProgressBar");
    f.m_pGainProgressBar->setRange(0, 9);
    f.m_pGainProgressBar->setValue(0);
    f.m_pGainProgressBar->setFormat(QString());
    f.m_pGainProgressBar->setTextVisible(false);
    f.m_pGainProgressBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    f.m_pTestPushButton = new CPushButtonFocus(tr("Test"), this);
    f.m_pTestPushButton->setObjectName("m_pTestPushButton");
    f.m_pTestPushButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    f.m_pTestPushButton->setMinimumSize(80, 24);
    f.m_pTestPushButton->setFocusPolicy(Qt::StrongFocus);
    f.m_pTestPushButton->setAccessibleName(tr("Test"));

    auto* volume = new QHBoxLayout;
    volume->setObjectName("m_pVolumeHLayout");
    volume->addWidget(f.m_pIconLabel);
    volume->addWidget(f.m_pVolumeSlider);
    volume->addWidget(f.m_pVolumeValueLabel);
    auto* gain = new QHBoxLayout;
    gain->setObjectName("m_pGainAreaHLayout");
    gain->setSpacing(3);
    gain->addWidget(f.m_pGainProgressBar, 1);
    // When setGainMeterVisible hides the bar, this expanding spacer takes up the free width and
    // keeps the Test button at the right edge.
    gain->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gain->addWidget(f.m_pTestPushButton);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    ConfigFrameParts::SetFrameMargins(*grid);
    grid->addWidget(f.m_pDeviceLabel, 0, 0);
    grid->addWidget(f.m_pComboBox, 0, 1);
    grid->addWidget(f.m_pVolumeLabel, 1, 0);
    grid->addLayout(volume, 1, 1);
    grid->addWidget(f.m_pTestLabel, 2, 0);
    grid->addLayout(gain, 2, 1);

    connect(f.m_pTestPushButton, &QPushButton::clicked, this, &AudioDeviceFrame::onTestButtonClicked);
    connect(f.m_pVolumeSlider, &QSlider::valueChanged, this, &AudioDeviceFrame::onSliderValueChanged);
    // Despite its name, the frame's signal carries the device text. It also fires when code
    // changes the selection, unless blockDeviceSignals is in force.
    connect(f.m_pComboBox, &QComboBox::currentTextChanged, this, &AudioDeviceFrame::comboBoxIndexChanged);
    f.m_pComboBox->installEventFilter(this);
    f.m_pVolumeSlider->installEventFilter(this);
}

AudioDeviceFrame::~AudioDeviceFrame()
{
    delete m_form;
}

// Compares with the translated captions, so the words that match depend on the user's language.
// The caption of the test row is not searched.
bool AudioDeviceFrame::matchesSearch(const QString& text) const
{
    return m_form->m_pDeviceLabel->text().contains(text, Qt::CaseInsensitive) ||
           m_form->m_pVolumeLabel->text().contains(text, Qt::CaseInsensitive);
}

// Emptying and refilling moves the current item, and each move is signalled. Replacing a list that
// shows "A" with "B" and "C" reports an empty text and then "B", so a caller that must not react
// blocks the device signals first.
void AudioDeviceFrame::setDeviceList(const QStringList& devices)
{
    m_form->m_pComboBox->clear();
    m_form->m_pComboBox->addItems(devices);
}

// Returns -1 when no entry has exactly this name, case included. Passing that on to
// setCurrentDeviceIndex leaves no device chosen, and currentDevice is then empty.
int AudioDeviceFrame::findDevice(const QString& name) const
{
    return m_form->m_pComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void AudioDeviceFrame::setCurrentDeviceIndex(int index)
{
    m_form->m_pComboBox->setCurrentIndex(index);
}

// The volume is given in slider steps, not as the number on screen: "Headset" at step 7 gives
// "Headset" and "7", while the label shows 70.
QVariant AudioDeviceFrame::getValue() const
{
    return QStringList{currentDevice(), QString::number(volume())};
}

QString AudioDeviceFrame::currentDevice() const
{
    return m_form->m_pComboBox->currentText();
}

// Silences the combo box alone; the slider and the button keep reporting. Pass the returned state
// back when done, so that a block set by an outer caller stays in force.
bool AudioDeviceFrame::blockDeviceSignals(bool block)
{
    return m_form->m_pComboBox->blockSignals(block);
}

int AudioDeviceFrame::volume() const
{
    return m_form->m_pVolumeSlider->value();
}

// The label is written here because the blocked slider does not reach onSliderValueChanged. It is
// computed from the value read back, which the slider has limited to its range: 7 shows 70, and 12
// becomes 10 and shows 100.
void AudioDeviceFrame::setVolume(int volume)
{
    const bool blocked = m_form->m_pVolumeSlider->blockSignals(true);
    m_form->m_pVolumeSlider->setValue(volume);
    m_form->m_pVolumeSlider->blockSignals(blocked);
    m_form->m_pVolumeValueLabel->setText(QString::number(m_form->m_pVolumeSlider->value() * 10));
}

void AudioDeviceFrame::setTestButtonText(const QString& text)
{
    m_form->m_pTestPushButton->setText(text);
}

// The bar runs from 0 to 9 and ignores a value outside that range, so a level of 10 leaves the
// previous reading in place.
void AudioDeviceFrame::setGainLevel(int level)
{
    m_form->m_pGainProgressBar->setValue(level);
}

void AudioDeviceFrame::setGainMeterVisible(bool visible)
{
    m_form->m_pGainProgressBar->setVisible(visible);
}

bool AudioDeviceFrame::eventFilter(QObject* watched, QEvent* event)
{
    // An event that HandWheelToParent claims ends here; the base class filter sees just the ones
    // it declines.
    return ConfigFrameParts::HandWheelToParent(*this, watched, event) || CustomConfigFrame::eventFilter(watched, event);
}

void AudioDeviceFrame::onSliderValueChanged(int value)
{
    // The label changes before the signal goes out, so a listener finds the frame up to date. The
    // signal carries the step, for example 7 where the label reads 70.
    m_form->m_pVolumeValueLabel->setText(QString::number(value * 10));
    emit sliderValueChanged(value);
}

void AudioDeviceFrame::onTestButtonClicked()
{
    emit testButtonClicked();
}
