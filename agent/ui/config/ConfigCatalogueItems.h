#pragma once
// The catalogue builders' item set-up, shared by the page files.
#include "ComboBoxFrame.h"
#include "ConfigCatalogue.h"
#include "ConfigDialogWindow.h"
#include "CustomConfigFrame.h"
#include "TextEditFrame.h"
#include "validationrules.h"

// Offered texts (translated) with the values first, first + 1, ...
inline void AddItems(ComboBoxFrame* combo, std::initializer_list<const char*> texts, int first)
{
    int value = first;
    for (const char* text : texts)
        combo->addItem(ConfigDialogWindow::text(text), value++);
}

// A text item checked by one of the named patterns.
inline TextEditFrame* Checked(TextEditFrame* frame, const QString& pattern, const QString& message)
{
    frame->setValidator(ValidationRules::MakePatternValidator(pattern, frame));
    frame->setValidationMessage(message);
    return frame;
}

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
