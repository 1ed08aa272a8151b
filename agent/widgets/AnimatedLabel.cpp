#include "AnimatedLabel.h"

#include "StylePolish.h"

namespace {

constexpr int kSpinnerFrames = 12;

} // namespace

CAnimatedLabel::CAnimatedLabel(QWidget* parent) : QLabel(parent), animation(kSpinnerFrames)
{
    connect(&animation, &CAnimation::frameChanged, this, &CAnimatedLabel::frameChanged);
    animation.start();
}

CAnimatedLabel::~CAnimatedLabel()
{
    animation.stop();
    disconnect(&animation, nullptr, this, nullptr);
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
        animation.start();
        show();
        break;
    case 2:
    case 3:
        animation.stop();
        QeltoWidgets::SetStyleProperty(*this, "name", state == 2 ? "spinner-success" : "spinner-failed");
        show();
        break;
    default:
        break;
    }
}
