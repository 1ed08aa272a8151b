/*
 * Lays a heading and its items out in one column and passes the group's state on to the items. The
 * constructor takes nulls out of the list, so the loops need no check, while the header may be
 * null and is tested. Availability and visibility are pushed down to the items; validity is
 * gathered up from them, and a group without items is valid.
 */
#include "SettingsGroupFrame.h"

#include "HeaderFrame.h"

#include <QVBoxLayout>

SettingsGroupFrame::SettingsGroupFrame(HeaderFrame* header, const QList<CustomConfigFrame*>& items, QWidget* parent)
    : CustomConfigFrame(parent), m_header(header), m_items(items), m_layout(new QVBoxLayout)
{
    m_items.removeAll(nullptr);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (m_header)
        m_layout->addWidget(m_header);
    for (CustomConfigFrame* item : m_items)
        m_layout->addWidget(item);
    setLayout(m_layout);
}

void SettingsGroupFrame::setAltText(const QString& text)
{
    m_groupAltText = text;
}

// The base call comes first because isEnabled() below reads its result. The kept text reaches the
// items only here, so setAltText() has to come before the call that disables the group.
void SettingsGroupFrame::setDisabledFlags(DisableReasons reasons)
{
    CustomConfigFrame::setDisabledFlags(reasons);
    const bool enabled = isEnabled();
    for (CustomConfigFrame* item : m_items) {
        if (enabled) {
            item->setDisabledFlags(reasons);
        } else {
            item->setEnabled(false);
            item->setAltText(m_groupAltText);
        }
    }
}

bool SettingsGroupFrame::applySearch(const QString& text)
{
    if (!m_header)
        return false;
    bool any = false;
    if (m_header->applySearch(text)) {
        for (CustomConfigFrame* item : m_items) {
            if (item->isHiddenByUser())
                continue;
            item->show();
            any = true;
        }
    } else {
        // applySearch() stands before any, since the other order would stop calling it after the
        // first match and leave later items unfiltered.
        for (CustomConfigFrame* item : m_items)
            any = item->applySearch(text) || any;
    }
    m_header->setVisible(any);
    setVisible(any);
    return any;
}

bool SettingsGroupFrame::isValid() const
{
    for (const CustomConfigFrame* item : m_items) {
        if (!item->isValid())
            return false;
    }
    return true;
}

void SettingsGroupFrame::setItemVisible(bool visible)
{
    for (CustomConfigFrame* item : m_items)
        item->setItemVisible(visible);
    if (m_header)
        m_header->setVisible(visible);
    CustomConfigFrame::setItemVisible(visible);
}

void SettingsGroupFrame::updateValidationState()
{
    for (CustomConfigFrame* item : m_items)
        item->updateValidationState();
}
