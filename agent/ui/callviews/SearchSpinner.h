#pragma once
// The "Searching..." overlay laid over a widget (the contacts table) while
// every directory match is fetched: half-transparent black at the covered
// widget's size when built, a white box with a drop shadow holding the
// text and a spinner that turns while the overlay is shown.
#include <QWidget>

class CAnimatedSpinner;
class QLabel;

class CSearchSpinner : public QWidget {
    Q_OBJECT
public:
    explicit CSearchSpinner(QWidget* covered);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CAnimatedSpinner* m_pSpinner;
    QLabel* m_pLabel;
};
