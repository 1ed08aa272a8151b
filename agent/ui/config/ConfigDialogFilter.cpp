// The settings dialog's page filter, search and validation marks.
#include "ConfigCatalogue.h"
#include "ConfigDialogWindow.h"
#include "GroupButton.h"
#include "SIPServerAddressFrame.h"
#include "SettingsGroupFrame.h"
#include "TextEditFrame.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/widgets/StylePolish.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Group frames are looked up by full object name, so each suffix gets the catalogue's prefix:
// "Agent" becomes kPrefix followed by "Agent".
QStringList Groups(std::initializer_list<const char*> suffixes)
{
    QStringList names;
    for (const char* suffix : suffixes)
        names << ConfigCatalogue::kPrefix + suffix;
    return names;
}

} // namespace

// The keys are button ids in pageButtons, and both the page filter and the validation marks read
// this map. Id 0 is left out because it shows all groups; 10 to 14 are left out because their
// pages are not made of group frames.
void ConfigDialogWindow::fillPageGroups()
{
    pageGroups.insert(1, Groups({"ServerSettings", "PRVSettings"}));
    pageGroups.insert(2, Groups({"Agent", "Common", "MWI", "LoginMode", "DTMF", "Conference", "Transfer",
                                 "DefaultAgentState", "StartupMessage", "CallNotification"}));
    pageGroups.insert(3, Groups({"DialingRules", "BrowserExtension"}));
    pageGroups.insert(4, Groups({"DirectorySettings"}));
    pageGroups.insert(5, Groups({"AudioOutput", "RingerOutput", "AudioInput", "AudioAdvanced"}));
    pageGroups.insert(6, Groups({"PasswordStorage", "QPR", "ThirdPartyCert", "CertRemoteHost", "IdentityCert", "SRTP",
                                 "ExtendedValidation", "InternalBrowser", "PRV", "KORP"}));
    pageGroups.insert(7, Groups({"SessionManager", "Language", "Logging", "QoS", "RTCP", "Presence"}));
    pageGroups.insert(8, Groups({"KeyStrokes"}));
    pageGroups.insert(9, Groups({"Legal"}));
}

void ConfigDialogWindow::onSettingsFilterChanged(int id)
{
    // QLineEdit::clear() does not emit textEdited, so the empty search is applied by hand. It may
    // show groups of other pages, which the loop below puts right.
    if (id != 0) {
        searchLine->clear();
        applySearchText(QString());
    }
    // One page at a time: the greetings page goes when another is shown.
    const bool greetings = showGreetingsPage(id);
    // Called for each id, since it also hides the list pages left open by the previous choice.
    if (showListPage(id)) {
        scrollArea->hide();
        return;
    }
    // An id without an entry yields an empty list and hides all groups, as with 13, where the
    // greetings page stands in for them.
    for (SettingsGroupFrame* group : groups())
        group->setVisible(!group->isHiddenByUser() && (id == 0 || pageGroups.value(id).contains(group->objectName())));
    scrollArea->setVisible(!greetings);
    scrollArea->verticalScrollBar()->setValue(0);
}

void ConfigDialogWindow::onSettingsSearchTextEdited(const QString& text)
{
    // The switch to all settings comes first: the page filter sets the groups' visibility anew and
    // would overwrite the search result if it ran second.
    allSettingsEntry->headerButton()->click();
    applySearchText(text);
}

void ConfigDialogWindow::onSettingsSearchTextCleared()
{
    onSettingsSearchTextEdited(QString());
}

void ConfigDialogWindow::applySearchText(const QString& text)
{
    bool any = false;
    // The call stands left of || so that it is made for each group; with the operands swapped,
    // groups after the first match would keep their old search state.
    for (SettingsGroupFrame* group : groups())
        any = group->applySearch(text) || any;
    noResultsLabel->setVisible(!any);
    scrollArea->setVisible(any);
}

void ConfigDialogWindow::connectValidationSignals()
{
    // Only frames that exist now are found, so the groups must be built before this runs.
    for (TextEditFrame* frame : findChildren<TextEditFrame*>())
        connect(frame, &CustomConfigFrame::validationStateChanged, this, &ConfigDialogWindow::onValidationStateChanged);
    for (SIPServerAddressFrame* frame : findChildren<SIPServerAddressFrame*>())
        connect(frame, &CustomConfigFrame::validationStateChanged, this, &ConfigDialogWindow::onValidationStateChanged);
    refreshValidationStates();
}

// A name with no frame in the dialog counts as valid; one invalid group is enough to mark the
// page.
bool ConfigDialogWindow::pageValid(int page)
{
    for (const QString& name : pageGroups.value(page)) {
        auto* group = findChild<SettingsGroupFrame*>(name);
        if (group && !group->isValid())
            return false;
    }
    return true;
}

void ConfigDialogWindow::refreshValidationStates()
{
    for (auto page = pageGroups.cbegin(); page != pageGroups.cend(); ++page)
        if (QAbstractButton* button = pageButtons->button(page.key()))
            button->setProperty("isValid", pageValid(page.key()));
    // The loop only sets plain properties; this one pass over the dialog makes the style follow
    // them.
    QeltoWidgets::Repolish(*this);
}

// The flag is ignored because a page's mark depends on all its groups: a frame turning valid does
// not clear the mark while another is still wrong. sender() is null on a direct call, which leads
// to the full refresh.
void ConfigDialogWindow::onValidationStateChanged(bool)
{
    auto* frame = qobject_cast<CustomConfigFrame*>(sender());
    if (!frame || !frame->parentWidget()) {
        WEQ_TRACE().SetLevel(3) << "Frame which is executed this method is unknown. Could not update specific "
                                   "filter. Full refreshing validation states...";
        refreshValidationStates();
        return;
    }
    // The parent's object name is taken as the group's name, so a frame has to be a direct child
    // of its group for the lookup to match.
    const QString group = frame->parentWidget()->objectName();
    for (auto page = pageGroups.cbegin(); page != pageGroups.cend(); ++page) {
        if (!page.value().contains(group))
            continue;
        if (QAbstractButton* button = pageButtons->button(page.key()))
            QeltoWidgets::SetStyleProperty(*button, "isValid", pageValid(page.key()));
        // Each group is listed under one page only, so the first match ends the search.
        return;
    }
}
