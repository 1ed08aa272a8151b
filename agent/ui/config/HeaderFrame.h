#pragma once
// The heading of a settings group; the search matches its text.
#include "CustomConfigFrame.h"

class QLabel;

class HeaderFrame : public CustomConfigFrame {
    Q_OBJECT
public:
    explicit HeaderFrame(QWidget* parent = nullptr);

    void setHeaderText(const QString& text);
    bool matchesSearch(const QString& text) const override;

private:
    QLabel* m_TextLabel;
};
