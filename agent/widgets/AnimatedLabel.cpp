/*
 * Turns the ticks of the animation member into a style property, so that the style sheet picks the
 * picture of each frame. The wish to spin is kept in m_spinning apart from the running timer:
 * showing the label starts the timer if the wish is set, hiding it stops the timer and leaves the
 * wish alone.
 */
#include "AnimatedLabel.h"

#include "StylePolish.h"

namespace {

constexpr int kSpinnerFrames = 12;

} // namespace

CAnimatedLabel::CAnimatedLabel(QWidget* parent) : QLabel(parent), animation(kSpinnerFrames, this)
{
    connect(&animation, &CAnimation::frameChanged, this, &CAnimatedLabel::frameChanged);
}

CAnimatedLabel::~CAnimatedLabel()
{
    animation.stop();
    disconnect(&animation, nullptr, this, nullptr);
}

void CAnimatedLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (m_spinning)
        animation.start();
}

void CAnimatedLabel::hideEvent(QHideEvent* event)
{
    animation.stop();
    QLabel::hideEvent(event);
}

void CAnimatedLabel::setSpinning(bool spinning)
{
    m_spinning = spinning;
    // While the label is hidden only the flag changes; showEvent() starts the timer later.
    if (spinning && isVisible())
        animation.start();
    else if (!spinning)
        animation.stop();
}

void CAnimatedLabel::frameChanged(int frameNumber)
{
    QeltoWidgets::SetStyleProperty(*this, "name", "spinner-" + QString::number(frameNumber));
}

void CAnimatedSpinner::setState(int state)
{
    switch (state) {
    case 0:
        hide();
        break;
    case 1:
        setSpinning(true);
        show();
        break;
    case 2:
    case 3:
        // Stopped before the name is set: a later tick would replace the result with a spinner
        // frame.
        setSpinning(false);
        QeltoWidgets::SetStyleProperty(*this, "name", state == 2 ? "spinner-success" : "spinner-failed");
        show();
        break;
    default:
        break;
    }
}
