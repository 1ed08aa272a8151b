// The settings dialog's pages of lists kept by the control layer: the
// reason codes of the three types and the screen-pop rules. Their
// navigation entries, their place in the content area, the duplicate marks,
// and the check, save and reload of their models.
#include "ConfigDialogWindow.h"
#include "GroupButton.h"
#include "ReasonCodesConfigDialog.h"
#include "ScreenPopConfigDialog.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/widgets/StylePolish.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int32_t kScreenPopEnabled = 697;
constexpr int kFirstReasonCodePage = 10;
constexpr int kScreenPopPage = 14;

// Indexed by reason code type 0 to 2; the order must match the texts in setupListPages, as the
// page id is 10 plus the type.
const char* const kReasonCodeButtons[] = {"m_auxReasonCodeButton", "m_logoutReasonCodeButton", "m_workCodeRadioButton"};

// GetSetting returns 0 on success, so a setting that can't be read counts as off.
bool ScreenPopsEnabled()
{
    bool enabled = false;
    return WEQConfigurationModule::GetSetting(kScreenPopEnabled, enabled) == 0 && enabled;
}

QRadioButton* NavigationButton(const QString& name, const QString& text)
{
    auto* button = new QRadioButton(text);
    button->setObjectName(name);
    button->setProperty("name", "ConfigDialog_FilterButton");
    button->setProperty("isValid", true);
    return button;
}

} // namespace

// Needs the Support entry already in the navigation layout, as its index decides where the new
// entries go. Has to run before the greetings page is set up and before any page is shown, since
// showListPage uses reasonCodesPage without a test.
void ConfigDialogWindow::setupListPages(QVBoxLayout* navigation, QVBoxLayout* content)
{
    reasonCodesPage = new ReasonCodesConfigDialog(lockManager, this);
    reasonCodesPage->setSignInType(currentSignInType());
    reasonCodesPage->hide();
    content->addWidget(reasonCodesPage);
    connect(reasonCodesPage, &ReasonCodesConfigDialog::reasonCodesUpdateModelData, this,
            &ConfigDialogWindow::onReasonCodesModelDataUpdated);
    // With the setting off the page pointer stays unset, which the methods below test for. The
    // navigation button is still made, then disabled and hidden, so the greetings entry can find
    // its place by it.
    if (ScreenPopsEnabled()) {
        screenPopsPage = new ScreenPopConfigDialog(lockManager, this);
        screenPopsPage->setSignInType(currentSignInType());
        screenPopsPage->hide();
        content->addWidget(screenPopsPage);
    }

    // Between the settings entry and the single entries, Support last.
    const int place = navigation->indexOf(supportEntry);
    reasonCodesEntry = new GroupButton(this);
    reasonCodesEntry->setObjectName("m_pReasonCodesGroupButtonWidget");
    reasonCodesEntry->setText(text("Reason Codes"));
    reasonCodesEntry->setButtonsObjectName("ConfigurationDialog_ReasonCodesTab_ReasonCodeTypeButtonGroup");
    QRadioButton* header = reasonCodesEntry->headerButton();
    header->setObjectName("ReasonCodesGroupButtonWidget_HeaderButton");
    connect(header, &QRadioButton::toggled, this, &ConfigDialogWindow::onLeftMenuHeaderButtonClicked);
    // The header shares id 10 with the first type's button, so that id opens type 0 whichever of
    // the two it came from.
    pageButtons->addButton(header, kFirstReasonCodePage);
    const char* const texts[] = {"Auxiliary", "Sign Out", "Call Work"};
    for (int type = 0; type < 3; ++type) {
        QRadioButton* button = NavigationButton(kReasonCodeButtons[type], text(texts[type]));
        reasonCodesEntry->addButton(button);
        connect(button, &QRadioButton::toggled, this, &ConfigDialogWindow::onLeftMenuButtonClicked);
        pageButtons->addButton(button, kFirstReasonCodePage + type);
    }
    navigation->insertWidget(place, reasonCodesEntry);
    QRadioButton* screenPops = NavigationButton("m_screenPopPageButton", text("Screen Pops"));
    screenPops->setProperty("notheadernotsubmenu", true);
    connect(screenPops, &QRadioButton::toggled, this, &ConfigDialogWindow::onLeftMenuButtonClicked);
    pageButtons->addButton(screenPops, kScreenPopPage);
    navigation->insertWidget(place + 1, screenPops);
    if (!screenPopsPage) {
        screenPops->setEnabled(false);
        screenPops->hide();
    }
}

// Both pages are hidden first, so at most one is left showing. True tells the filter to hide the
// group area and stop. Id 11, for example, shows the reason codes with type 11 - 10 = 1. Id 14
// returns true even when there is no screen-pop page.
bool ConfigDialogWindow::showListPage(int id)
{
    reasonCodesPage->hide();
    if (screenPopsPage)
        screenPopsPage->hide();
    if (id >= kFirstReasonCodePage && id < kFirstReasonCodePage + 3) {
        reasonCodesPage->setReasonCodeType(id - kFirstReasonCodePage);
        reasonCodesPage->show();
        return true;
    }
    if (id == kScreenPopPage) {
        if (screenPopsPage)
            screenPopsPage->show();
        return true;
    }
    return false;
}

void ConfigDialogWindow::onReasonCodesModelDataUpdated()
{
    // All three buttons are set on each update, so a mark also goes away once its type has no
    // duplicates left.
    const QList<int> types = CWEQAdaptor::Instance()->GetReasonCodeDuplicateTypes();
    for (int type = 0; type < 3; ++type)
        if (auto* button = findChild<QRadioButton*>(kReasonCodeButtons[type]))
            QeltoWidgets::SetStyleProperty(*button, "isValid", !types.contains(type));
}

// The setting is read again here, because it may have changed since the page was built; with it
// off, the page's data is not checked and can't block a save.
bool ConfigDialogWindow::screenPopsValid()
{
    return !(screenPopsPage && ScreenPopsEnabled() && !screenPopsPage->isScreenPopDataValid());
}

bool ConfigDialogWindow::reasonCodesValid()
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    if (!bridge->HasReasonCodeDuplicates())
        return true;
    // The click takes the user to the list with the duplicate. A type outside 0 to 2 has no button
    // to click, but the result is false all the same.
    const int type = bridge->GetReasonCodeDuplicateType();
    if (type >= 0 && type < 3)
        if (auto* button = findChild<QRadioButton*>(kReasonCodeButtons[type]))
            button->click();
    return false;
}

void ConfigDialogWindow::saveReasonCodes()
{
    CWEQAdaptor::Instance()->SaveReasonCodes();
}

void ConfigDialogWindow::saveScreenPops()
{
    if (screenPopsPage && ScreenPopsEnabled()) {
        // The page's holders are committed before the bridge looks for changes; in the other order
        // their edits would miss this save.
        screenPopsPage->commitScreenPopHolders();
        CWEQAdaptor::Instance()->SaveScreenPopsIfChanged();
    }
}

// Unlike saveScreenPops, this asks neither for the page nor for the setting: both models are
// reloaded each time.
void ConfigDialogWindow::restoreListPages()
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    bridge->RestoreReasonCodes();
    bridge->ReloadScreenPops();
}
