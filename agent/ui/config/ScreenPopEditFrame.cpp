// The screen-pop page's editing frame: its nine items, the rule shown in
// them, their enabling rules and the writes of their changes into the
// edited rule.
#include "CheckBoxFrame.h"
#include "ComboBoxFrame.h"
#include "HeaderFrame.h"
#include "PathFrames.h"
#include "ScreenPopConfigDialog.h"
#include "SettingsGroupFrame.h"
#include "TextEditFrame.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Object names on this page are built from this text: the group carries it alone, an item adds "_"
// and its suffix, such as "_Url", and frame() finds the item by that name.
const QString kGroup = "ConfigurationDialog_SettingsTab_ScreenPopSettings";
// The combo box offers triggers 1 to 8, so 0 is free to stand for no usable trigger.
constexpr int kTriggers = 8;

bool IsBrowser(int type)
{
    return type == SPT_ExternalBrowser || type == SPT_InternalBrowser;
}

// Enabling clears the alternative text, so that a reason set earlier does not stay with a usable
// item.
void SetAvailable(CustomConfigFrame* frame, bool enabled, const QString& disabledText)
{
    frame->setEnabled(enabled);
    frame->setAltText(enabled ? QString() : disabledText);
}

} // namespace

// Searches all descendants of m_editContents, so an item is still found once the group has become
// its parent. Gives null while there are no contents or for an unknown suffix, and callers have to
// check for that.
CustomConfigFrame* ScreenPopConfigDialog::frame(const char* suffix) const
{
    return m_editContents ? m_editContents->findChild<CustomConfigFrame*>(kGroup + "_" + suffix) : nullptr;
}

void ScreenPopConfigDialog::setEditingHeader(const QString& ruleName)
{
    m_editHeader->setHeaderText(ruleName + " - " + tr("Editing"));
}

// Builds the page from top to bottom: the Back button, the heading, then the items in the order
// add() collects them. Slots of one signal run in the order they were connected, and several
// connections below rely on that.
void ScreenPopConfigDialog::createScreenPopEditFrame()
{
    auto* column = new QVBoxLayout(m_editContents);
    auto* back = new QRadioButton(tr("Back"), m_editContents);
    back->setProperty("name", "BackButton");
    back->setFocusPolicy(Qt::StrongFocus);
    back->setAccessibleName(tr("Back Button"));
    back->setAccessibleDescription(tr("Press space button to return back to Screen Pop Page"));
    connect(back, &QRadioButton::clicked, this, &ScreenPopConfigDialog::onScreenPopEditFrameBackButtonClick);
    auto* backRow = new QHBoxLayout;
    backRow->addWidget(back, 0, Qt::AlignLeft | Qt::AlignVCenter);
    column->addLayout(backRow);

    m_editHeader = new HeaderFrame(m_editContents);
    m_editHeader->setObjectName(kGroup + "_Header");
    m_editHeader->setHeaderText(tr("Screen Pop Editing"));
    QList<CustomConfigFrame*> items;
    // Registers an item in the two places other methods rely on: the object name for frame(), and
    // the name-to-field entry without which writeFrameValue() ignores the item.
    const auto add = [&](CustomConfigFrame* item, const char* suffix, const QString& label, ScreenPopFields field) {
        item->setLabelText(label);
        item->setAltText(QString());
        item->setObjectName(kGroup + "_" + suffix);
        m_frameFields.insert(item->objectName(), field);
        items << item;
    };
    using Data = void (ScreenPopConfigDialog::*)(const QVariant&);
    using Text = void (ScreenPopConfigDialog::*)(const QString&);
    using Flag = void (ScreenPopConfigDialog::*)(bool);
    // The slot is overloaded on three parameter types, so each cast picks the overload that fits
    // the signal's argument.
    const auto dataSlot = static_cast<Data>(&ScreenPopConfigDialog::onScreenPopDataChanged);
    const auto textSlot = static_cast<Text>(&ScreenPopConfigDialog::onScreenPopDataChanged);
    const auto flagSlot = static_cast<Flag>(&ScreenPopConfigDialog::onScreenPopDataChanged);
    const auto textItem = [&](const char* suffix, const QString& label, ScreenPopFields field) {
        auto* item = new TextEditFrame(m_editContents);
        add(item, suffix, label, field);
        connect(item, &TextEditFrame::textEdited, this, textSlot);
        return item;
    };
    const auto checkItem = [&](const char* suffix, const QString& label, ScreenPopFields field) {
        auto* item = new CheckBoxFrame(m_editContents);
        add(item, suffix, label, field);
        return item;
    };

    TextEditFrame* name = textItem("RuleName", tr("Rule Name"), SPF_Name);
    // textItem() has already connected the write. It is taken off and connected again so that the
    // heading follows the new name before the rule is written.
    disconnect(name, &TextEditFrame::textEdited, this, textSlot);
    connect(name, &TextEditFrame::textEdited, this, &ScreenPopConfigDialog::onScreenPopRuleNameChanged);
    connect(name, &TextEditFrame::textEdited, this, textSlot);

    auto* type = new ComboBoxFrame(m_editContents);
    for (int value : {SPT_Application, SPT_ExternalBrowser, SPT_InternalBrowser})
        type->addItem(ScreenPopHelper::typeText(value), value);
    add(type, "Type", tr("Type"), SPF_Type);
    // Connected ahead of dataSlot: the holder that no longer applies is emptied in the rule first,
    // then the new type is written.
    connect(type, &ComboBoxFrame::currentDataChanged, this, &ScreenPopConfigDialog::onScreenPopTypeChanged);
    connect(type, &ComboBoxFrame::currentDataChanged, this, dataSlot);

    textItem("Url", tr("URL"), SPF_UrlHolder);
    textItem("Parameters", tr("Parameters"), SPF_Params);

    auto* application = new FilePathFrame(m_editContents);
    add(application, "Application", tr("Application"), SPF_ApplicationPathHolder);
    application->setButtonText(tr("Browse..."));
    application->setDialogCaption(tr("Specify path to file"));
    application->setFileFilter("*");
    connect(application, &FilePathFrame::filePathChanged, this, textSlot);

    auto* trigger = new ComboBoxFrame(m_editContents);
    for (int value = 1; value <= kTriggers; ++value)
        trigger->addItem(ScreenPopHelper::triggerText(value), value);
    add(trigger, "Trigger", tr("Trigger"), SPF_Trigger);
    connect(trigger, &ComboBoxFrame::currentDataChanged, this, &ScreenPopConfigDialog::onScreenPopTriggerChanged);
    connect(trigger, &ComboBoxFrame::currentDataChanged, this, dataSlot);

    CheckBoxFrame* complete =
        checkItem("ThirdPartyComplete", tr("Use Selected Application to Complete Operation"), SPF_ThirdpartyComplete);
    connect(complete, &CheckBoxFrame::toggled, this, flagSlot);
    CheckBoxFrame* onlyKxz = checkItem("TriggerIfKXZ", tr("Trigger Only for ACD Calls"), SPF_TriggerOnlyForKXZ);
    connect(onlyKxz, &CheckBoxFrame::toggled, this, &ScreenPopConfigDialog::onScreenPopTriggerOnlyChanged);
    connect(onlyKxz, &CheckBoxFrame::toggled, this, flagSlot);
    textItem("KXZ", tr("KXZ Name"), SPF_KXZ);

    m_editGroup = new SettingsGroupFrame(m_editHeader, items, m_editContents);
    m_editGroup->setObjectName(kGroup);
    column->addWidget(m_editGroup);
    column->addStretch(1);
    m_editArea->hide();
}

// Shows the rule of one model row in the items. A missing model or a row outside it, such as -1,
// leaves the page as it is.
void ScreenPopConfigDialog::loadScreenPopEditFrame(int row)
{
    if (row < 0 || !m_model || row >= m_model->rowCount())
        return;
    // Showing a rule writes nothing into it.
    QScopedValueRollback<bool> loading(m_loading, true);
    const auto set = [this](const char* suffix, const QVariant& value) {
        if (CustomConfigFrame* item = frame(suffix))
            item->setValue(value);
        return frame(suffix) != nullptr;
    };
    const QString name = rawValue(row, "name").toString();
    if (set("RuleName", name))
        setEditingHeader(name);
    const int type = rawValue(row, "type").toInt();
    // Called directly, so that the URL and application items are enabled correctly whether or not
    // setValue() signals a change.
    if (set("Type", type))
        onScreenPopTypeChanged(type);
    // Only the holder that fits the type is read from the rule and filled.
    if (type == SPT_Application)
        set("Application", rawValue(row, "applicationPathHolder"));
    else if (IsBrowser(type))
        set("Url", rawValue(row, "urlHolder"));
    set("Parameters", rawValue(row, "params"));
    if (set("Trigger", rawValue(row, "trigger")))
        updateScreenPopThirdPartyCompleteEnabledState();
    set("TriggerIfKXZ", rawValue(row, "triggerOnlyForKXZ").toBool());
    set("KXZ", rawValue(row, "kxz"));
    set("ThirdPartyComplete", rawValue(row, "thirdpartyComplete").toBool());
}

void ScreenPopConfigDialog::onScreenPopRuleNameChanged(const QString& ruleName)
{
    setEditingHeader(ruleName);
}

// Keeps one of the two holders usable. Whether url is still enabled tells which kind was shown
// before, so it is read before SetAvailable() changes it: going from a browser to an application
// empties the URL, the way back empties the application path, and going from external to internal
// browser keeps the URL.
void ScreenPopConfigDialog::onScreenPopTypeChanged(const QVariant& data)
{
    CustomConfigFrame* url = frame("Url");
    CustomConfigFrame* application = frame("Application");
    if (!url || !application)
        return;
    const int type = data.toInt();
    // The holder of the kind left is emptied, on screen as in the rule.
    const auto empty = [this](CustomConfigFrame* holder) {
        holder->setValue(QString());
        // During a load writeFrameValue() returns early, so the item is emptied on screen while
        // the rule keeps its value.
        writeFrameValue(holder, QString());
    };
    if (type == SPT_Application) {
        if (url->isEnabled())
            empty(url);
        SetAvailable(url, false, tr("Applicable for Internal or External browser types only"));
        SetAvailable(application, true, QString());
    } else if (IsBrowser(type)) {
        if (!url->isEnabled())
            empty(application);
        SetAvailable(url, true, QString());
        SetAvailable(application, false, tr("Applicable for Application type only"));
    }
    updateScreenPopThirdPartyCompleteEnabledState();
}

void ScreenPopConfigDialog::onScreenPopTriggerChanged(const QVariant&)
{
    updateScreenPopThirdPartyCompleteEnabledState();
}

// Makes the box available for the triggers OutgoingTransferInitiated and
// OutgoingConferenceInitiated. Only the availability changes; the check mark and the rule stay as
// they are. The type item has to exist, but its value plays no part.
void ScreenPopConfigDialog::updateScreenPopThirdPartyCompleteEnabledState()
{
    const struct {
        const char* suffix;
        const char* missing;
    } needed[] = {{"Type", "ScreenPop type frame is nullptr!"},
                  {"Trigger", "ScreenPop trigger frame is nullptr!"},
                  {"ThirdPartyComplete", "ScreenPop third party complete frame is nullptr!"}};
    for (const auto& item : needed)
        if (!frame(item.suffix)) {
            WEQ_TRACE().SetLevel(3) << item.missing;
            return;
        }
    // A trigger value that does not convert to a number counts as 0, which the combo box does not
    // offer.
    bool converts = false;
    int trigger = frame("Trigger")->getValue().toInt(&converts);
    if (!converts)
        trigger = 0;
    SetAvailable(frame("ThirdPartyComplete"),
                 trigger == OutgoingTransferInitiated || trigger == OutgoingConferenceInitiated,
                 tr("Applicable Only for Transfer and Conference Triggers"));
}

// Unchecking disables the name item but leaves its text and the value in the rule.
void ScreenPopConfigDialog::onScreenPopTriggerOnlyChanged(bool checked)
{
    if (CustomConfigFrame* kxz = frame("KXZ"))
        kxz->setEnabled(checked);
}

// sender() is the item whose signal is being delivered, so this slot and its two overloads depend
// on being connected to an item. A plain call outside a signal has no sender, and
// writeFrameValue() drops the data.
void ScreenPopConfigDialog::onScreenPopDataChanged(const QString& data)
{
    writeFrameValue(sender(), data);
}

void ScreenPopConfigDialog::onScreenPopDataChanged(const QVariant& data)
{
    writeFrameValue(sender(), data);
}

void ScreenPopConfigDialog::onScreenPopDataChanged(bool data)
{
    writeFrameValue(sender(), data);
}

// Carries one change into the edited rule: the object name gives the field, and columnOf() gives
// its column. Nothing is written during a load, while m_editedRow is below 0, or for an object
// that add() did not register.
void ScreenPopConfigDialog::writeFrameValue(QObject* sender, const QVariant& data)
{
    if (!sender || m_loading || m_editedRow < 0 || !m_frameFields.contains(sender->objectName()))
        return;
    const int field = m_frameFields.value(sender->objectName());
    CWEQAdaptor::Instance()->UpdateScreenPop(m_editedRow, columnOf(ScreenPopFields(field)), data);
}
