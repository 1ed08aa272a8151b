#pragma once
// The catalogue builders' item set-up, shared by the page files.
#include "ConfigCatalogue.h"
#include "ConfigDialogWindow.h"
#include "CustomConfigFrame.h"

template <class Frame>
Frame* ConfigCatalogue::item(const char* label, const char* suffix, int id, DisableReasons mask)
{
    auto* frame = new Frame(m_parent);
    if (label)
        frame->setLabelText(ConfigDialogWindow::text(label));
    frame->setAltText(QString());
    frame->setObjectName(m_groupName + "_" + suffix);
    if (id >= 0)
        frame->setSettingId(id);
    frame->setDisableMask(mask);
    m_items << frame;
    return frame;
}
