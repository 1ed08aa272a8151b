#pragma once
// One audio device's row set: the device list, the volume slider (0 to 10,
// shown as 0 to 100), the input level meter and the Test button. It reports
// the user's choices; device lists, volumes and tests are the dialog's. A
// volume set from code is not signalled back. The search matches the
// "Device" and "Volume" captions.
#include "CustomConfigFrame.h"

class CPushButtonFocus;
class CStyledComboBox;
class QLabel;
class QProgressBar;
class QSlider;

class AudioDeviceFrame : public CustomConfigFrame {
    Q_OBJECT
public:
    explicit AudioDeviceFrame(QWidget* parent = nullptr);
    ~AudioDeviceFrame() override;

    bool matchesSearch(const QString& text) const override;
    // The device chosen and the volume (0 to 10), as two texts.
    QVariant getValue() const override;

    void setDeviceList(const QStringList& devices);
    int findDevice(const QString& name) const;
    void setCurrentDeviceIndex(int index);
    QString currentDevice() const;
    // The previous blocked state.
    bool blockDeviceSignals(bool block);
    int volume() const;
    void setVolume(int volume);
    void setTestButtonText(const QString& text);
    void setGainLevel(int level);
    void setGainMeterVisible(bool visible);

signals:
    void testButtonClicked();
    void sliderValueChanged(int value);
    void comboBoxIndexChanged(const QString& device);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onSliderValueChanged(int value);
    void onTestButtonClicked();

private:
    struct SForm;

    SForm* m_form;
};
