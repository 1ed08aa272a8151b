// A frame counter driven by a 100 ms timer: announces frames 0 to
// frameCount - 1 and starts over. The constructor announces frame 0 before
// any receiver can be connected, so the first frame a receiver sees is 1.
// Its timer is the child "AnimationFrameTimer".
#pragma once

#include <QObject>
#include <QTimer>

class CAnimation : public QObject {
    Q_OBJECT
public:
    CAnimation(int frameCount, QObject* parent = nullptr);

    void start();
    void stop();

signals:
    void frameChanged(int frameNumber);

private slots:
    void jumpToNextFrame();

private:
    int currentFrame = 0;
    int frameCount;
    QTimer timer;
};
