// The settings dialog's greetings page: built after the groups, shown for
// page 13, told of the microphone and the sign-in mode; its rules are
// checked and stored at Save and reloaded at Cancel.
#include "ComboBoxFrame.h"
#include "ConfigCatalogue.h"
#include "ConfigDialogWindow.h"
#include "GreetingAudio.h"
#include "GreetingsBridge.h"
#include "GreetingsConfigDialog.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kGreetingsPage = 13;

} // namespace

// Must run after setupListPages, whose Screen Pops button marks the place for the new entry.
// Without both services no page is built, and the other greetings methods then do nothing or
// report success.
void ConfigDialogWindow::setupGreetingsPage()
{
    if (!services.greetings || !services.greetingAudio)
        return;
    greetingsPage = new GreetingsConfigDialog(lockManager, this, services.greetings, services.greetingAudio);
    greetingsPage->hide();
    if (auto* content = findChild<QVBoxLayout*>("contentLayout"))
        content->addWidget(greetingsPage);

    auto* entry = new QRadioButton(text("Greetings"));
    entry->setObjectName("m_greetingsPageButton");
    entry->setProperty("name", "ConfigDialog_FilterButton");
    entry->setProperty("isValid", true);
    entry->setProperty("notheadernotsubmenu", true);
    // Before Screen Pops, which comes before Support.
    if (auto* navigation = findChild<QVBoxLayout*>("verticalLayout_3"))
        navigation->insertWidget(navigation->indexOf(findChild<QRadioButton*>("m_screenPopPageButton")), entry);
    connect(entry, &QRadioButton::toggled, this, &ConfigDialogWindow::onLeftMenuButtonClicked);
    pageButtons->addButton(entry, kGreetingsPage);

    auto* mode = qobject_cast<ComboBoxFrame*>(getCustomFrameByName(ConfigCatalogue::kPrefix + "LoginMode_LoginMode"));
    // A missing sign-in combo gives -1. The page is told once now and again at each change; as the
    // connection's context object, it also ends the connection when it is destroyed.
    const auto signInMode = [this, mode] { greetingsPage->setSignInMode(mode ? mode->getValue().toInt() : -1); };
    signInMode();
    if (mode)
        connect(mode, &ComboBoxFrame::currentIndexChanged, greetingsPage, signInMode);
}

// Hides the page for any id but 13, and the result tells the filter whether to hide the group
// area.
bool ConfigDialogWindow::showGreetingsPage(int id)
{
    if (!greetingsPage)
        return false;
    greetingsPage->setVisible(id == kGreetingsPage);
    return id == kGreetingsPage;
}

void ConfigDialogWindow::onInputDeviceAvailabilityChanged(bool available)
{
    if (greetingsPage)
        greetingsPage->setMicrophoneAvailable(available);
}

// False stops the save, even when there is no showError to tell the user why. The page test comes
// first because an existing page implies that services.greetings is set.
bool ConfigDialogWindow::greetingsChecked()
{
    if (!greetingsPage || !services.greetings->HasEmptyGreetingFields())
        return true;
    if (services.showError)
        services.showError(text("Greetings tab: Rule Name, KXZ and File Name should have a value"), this);
    return false;
}

void ConfigDialogWindow::saveGreetings()
{
    // The order of the tests matters: SaveGreetings runs before showError is looked at, so the
    // rules are stored even when no error callback is set.
    if (greetingsPage && !services.greetings->SaveGreetings() && services.showError)
        services.showError(text("Cannot save one or more greetings to database."), this);
}

void ConfigDialogWindow::restoreGreetings()
{
    // The page stands for the service here too, which may be null when no page was built.
    if (greetingsPage)
        services.greetings->RestoreGreetings();
}
