#pragma once
// The row that shows the licence agreement: "View" opens the agreement in
// the interface language (setting 769, else the system's) for reading only;
// a second click brings the open window to the front. No value.
#include "CustomConfigFrame.h"

#include <QPointer>

class EULAWindow;
class QLabel;
class QPushButton;

class EULAFrame : public CustomConfigFrame {
    Q_OBJECT
public:
    explicit EULAFrame(QWidget* parent = nullptr);
    ~EULAFrame() override;

    bool matchesSearch(const QString& text) const override;

private slots:
    void onViewButtonClicked();
    void onEULAWindowFinished(int result);

private:
    QLabel* m_pEULALabel;
    QPushButton* m_pViewButton;
    QPointer<EULAWindow> m_eulaWindow;
};
