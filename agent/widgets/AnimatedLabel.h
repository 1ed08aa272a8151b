// Labels that show a 12-frame spinner through the style sheet (property
// "name" = "spinner-<frame>"); the spinner also shows success and failure.
#pragma once

#include "Animation.h"

#include <QLabel>

class CAnimatedLabel : public QLabel {
    Q_OBJECT
public:
    explicit CAnimatedLabel(QWidget* parent = nullptr);
    ~CAnimatedLabel() override;

protected:
    CAnimation animation;

private slots:
    void frameChanged(int frameNumber);
};

class CAnimatedSpinner : public CAnimatedLabel {
    Q_OBJECT
public:
    using CAnimatedLabel::CAnimatedLabel;

    // 0 hides, 1 spins, 2 shows success, 3 shows failure; others do nothing.
    void setState(int state);
};
