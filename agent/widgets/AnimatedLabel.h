// Labels that show a 12-frame spinner through the style sheet (property
// "name" = "spinner-<frame>"); the spinner also shows success and failure.
// The frames turn only while the label is shown, so a hidden spinner costs
// nothing.
#pragma once

#include "Animation.h"

#include <QLabel>

class CAnimatedLabel : public QLabel {
    Q_OBJECT
public:
    explicit CAnimatedLabel(QWidget* parent = nullptr);
    ~CAnimatedLabel() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Whether the frames turn while the label is shown (at first they do).
    void setSpinning(bool spinning);

    CAnimation animation;

private slots:
    void frameChanged(int frameNumber);

private:
    bool m_spinning = true;
};

class CAnimatedSpinner : public CAnimatedLabel {
    Q_OBJECT
public:
    using CAnimatedLabel::CAnimatedLabel;

    // 0 hides, 1 spins, 2 shows success, 3 shows failure; others do nothing.
    void setState(int state);
};
