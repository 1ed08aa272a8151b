#pragma once
// WEQToolBar: the small frameless window that stays on top with a grip, the
// microphone and speaker mute buttons, the volume slider and a menu button.
// It holds no audio state: its owner (the main window in collapsed mode, or
// the tray-only manager) tells it what to show and hears its signals. Its
// position lives in settings 774 and 775, written by saveWindowPosition.
// Closed while no system tray exists, it is minimised, never hidden.
// GUI thread only.
#include <QFrame>
#include <QPoint>
#include <QString>

class CCustomSlider;
class CTitleBar;
class CToolButtonFocus;
class QMenu;
class QToolButton;

class WEQToolBar : public QFrame {
    Q_OBJECT
public:
    explicit WEQToolBar(QWidget* parent = nullptr);
    ~WEQToolBar() override;

    void loadWindowPosition();
    void saveWindowPosition();
    void setMenu(QMenu* menu);
    void emitMainMenuShown();
    void setMicrophoneEnabled(bool enabled);
    void setSpeakerControlsEnabled(bool enabled);
    QString microphoneObjectName() const;
    QString speakerObjectName() const;
    int volume() const;
    void setSpeakerIcon(const QString& iconName);
    void updateSpeakerIconForVolume(int volume);
    void setExtendedMicrophone(bool present);

signals:
    void muteMicrophoneClicked(bool checked);
    void muteSpeakersClicked(bool checked);
    void volumeChanged(int volume);
    void mainMenuShown(QToolButton* menuButton);
    void showErrorClicked(bool checked);

public slots:
    void setVolume(int volume);
    void setMuteMicrophone(bool muted);
    void setMuteSpeaker(bool muted);
    void resetWindow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Without a system tray nothing could show a closed bar again (it is the
    // only window of the tray-only mode, and the main window's stand-in in
    // collapsed mode): the close minimises it instead.
    void closeEvent(QCloseEvent* event) override;

private:
    void setupUi();

    CToolButtonFocus* m_pBtnMicrophone = nullptr;
    CToolButtonFocus* m_pBtnMenu = nullptr;
    CToolButtonFocus* m_pBtnSpeaker = nullptr;
    CCustomSlider* m_pVolumeSlider = nullptr;
    CTitleBar* m_pTitleBar = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
