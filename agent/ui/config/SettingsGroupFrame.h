#pragma once
// One group of the settings dialog: its heading and its items, one under
// the other. Disabling the group disables every item with the group's
// reason; the search shows the whole group when its heading matches, else
// only the matching items under the heading, and hides a group with nothing
// to show. Null items are skipped.
#include "CustomConfigFrame.h"

#include <QList>

class HeaderFrame;
class QVBoxLayout;

class SettingsGroupFrame : public CustomConfigFrame {
    Q_OBJECT
public:
    SettingsGroupFrame(HeaderFrame* header, const QList<CustomConfigFrame*>& items, QWidget* parent = nullptr);

    using CustomConfigFrame::setDisabledFlags;
    // Only kept: the items show it while the group is disabled.
    void setAltText(const QString& text) override;
    void setDisabledFlags(DisableReasons reasons) override;
    bool applySearch(const QString& text) override;
    bool isValid() const override;
    void setItemVisible(bool visible) override;

public slots:
    void updateValidationState() override;

private:
    HeaderFrame* m_header;
    QList<CustomConfigFrame*> m_items;
    QVBoxLayout* m_layout;
    QString m_groupAltText;
};
