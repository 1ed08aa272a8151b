#pragma once
// The text cursor blinks while the agent works and rests, shown and still,
// after a while without a key or a click (10 s), as the desktop's text
// fields do: an idle program then wakes for no blink. Keys and clicks
// anywhere in the application start the blinking again. GUI thread.
#include <QObject>
#include <QTimer>

class IdleCursor : public QObject {
    Q_OBJECT
public:
    static constexpr int kRestMs = 10000;

    explicit IdleCursor(int restMs = kRestMs);
    // The desktop's blinking comes back.
    ~IdleCursor() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rest();

    QTimer m_timer;
    int m_flashTime;
    bool m_resting = false;
};
