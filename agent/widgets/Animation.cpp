/*
 * A repeating timer moves a counter that stop() leaves as it is, so a restarted animation goes on
 * with the frame after the last one announced.
 */
#include "Animation.h"

namespace {

constexpr int kFrameIntervalMs = 100;

} // namespace

CAnimation::CAnimation(int frameCount, QObject* parent) : QObject(parent), frameCount(frameCount), timer(this)
{
    timer.setObjectName("AnimationFrameTimer");
    connect(&timer, &QTimer::timeout, this, &CAnimation::jumpToNextFrame);
    jumpToNextFrame();
}

void CAnimation::start()
{
    timer.start(kFrameIntervalMs);
}

void CAnimation::stop()
{
    timer.stop();
}

void CAnimation::jumpToNextFrame()
{
    // With 12 frames the counter stands at 12 after frame 11, and the next tick announces 0.
    if (currentFrame >= frameCount)
        currentFrame = 0;
    emit frameChanged(currentFrame);
    ++currentFrame;
}
