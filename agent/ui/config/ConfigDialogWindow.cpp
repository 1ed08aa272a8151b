/*
 * Builds the settings dialog and keeps its navigation, size and sign-in type in step with the
 * application. The constructor sets up the form, has ConfigCatalogue create the setting groups,
 * adds navigation and tab order, and only then loads the values and connects validation. Page
 * buttons share one exclusive button group: their toggled signals restyle the menu, while a click
 * passes the page id to the filter. Frames are found by object name, so those names link the
 * catalogue, the rules and this window.
 */
#include "ConfigDialogWindow.h"

#include "ConfigCatalogue.h"
#include "ConfigSettingReads.h"
#include "CustomConfigFrame.h"
#include "GroupButton.h"
#include "ScreenPopConfigDialog.h"
#include "SettingsGroupFrame.h"
#include "agent/main/logger/LogEntry.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/LockManager.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/PlaceHolderLineEdit.h"
#include "agent/widgets/StylePolish.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kWindowError = 3;

// The settings pages of the navigation tree: button, text, page id.
struct PageEntry {
    // The button's object name. setupTabOrder and showSignInTypeChoice find the button by it, so a
    // change here must be made there too where the name is spelled out.
    const char* name;
    const char* text;
    // The id in the button group, handed to onSettingsFilterChanged. 0 belongs to the All Settings
    // header and 9 to Support, so neither may be used here.
    int id;
};
// The order of the rows is both the order in the menu and the tab order.
const PageEntry kPages[] = {
    {"m_ServerRadioButton", "Server", 1},
    {"m_PreferencesRadioButton", "Preferences", 2},
    {"m_DialingRulesRadioButton", "Dialing Rules", 3},
    {"m_DirectoryRadioButton", "Directory", 4},
    {"m_AudioRadioButton", "Audio", 5},
    {"m_SecurityRadioButton", "Security", 6},
    {"m_AdvancedRadioButton", "Advanced", 7},
    {"m_KeyStrokesRadioButton", "Key Strokes", 8},
};

} // namespace

// The translation context is "CConfigDialog", not this class's name; texts filed under another
// context would stay untranslated.
QString ConfigDialogWindow::text(const char* source)
{
    return QCoreApplication::translate("CConfigDialog", source);
}

// The order of the steps matters: setupForm creates the widgets the later steps use, the groups
// must exist before loadData fills them, and screen fitting comes once everything is in place.
ConfigDialogWindow::ConfigDialogWindow(CLockManager* lockManager, QWidget* parent, ConfigDialogServices services)
    : CConfigDialog(parent), lockManager(lockManager), services(std::move(services)),
      pageButtons(new QButtonGroup(this)), regExpValidator(new QRegExpValidator(QRegExp(".+"), this)),
      minimumSizeNow(baseMinimumSize), maximumSizeNow(baseMaximumSize), gainTimer(new QTimer(this))
{
    // The buttons sit under different parents, so Qt's own exclusiveness among siblings would not
    // cover them; the button group does.
    pageButtons->setExclusive(true);
    setupForm();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::CustomizeWindowHint);

    setObjectName("ConfigurationDialog");
    // Replaces the plain names given to the two buttons in setupForm.
    saveButton->setObjectName("ConfigurationDialog_SaveBtn");
    cancelButton->setObjectName("ConfigurationDialog_CancelBtn");
    auto* groupLayout = new QVBoxLayout;
    groupLayout->setSpacing(0);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    // The groups must be direct children of scrollContents, because groups() looks no deeper.
    for (SettingsGroupFrame* group : ConfigCatalogue(*this, scrollContents).BuildGroups())
        groupLayout->addWidget(group);
    groupLayout->addStretch(1);
    scrollContents->setLayout(groupLayout);
    scrollArea->verticalScrollBar()->setObjectName("ConfigurationDialog_SettingsTab_VerticalScrollBar");
    setupNavigation();
    setupGreetingsPage();
    // Has to wait until the menu buttons exist, since it finds them by name and silently drops
    // those it cannot find.
    setupTabOrder();
    fillPageGroups();
    noResultsLabel->hide();
    WEQ_TRACE() << "End";

    loadData();
    // Connected after loadData, so that filling in the stored values does not run through these
    // connections.
    connectValidationSignals();
    // Hidden only after loading, so a change reported while the items were being filled does not
    // leave the notice showing.
    restartLabel->hide();
    if (lockManager)
        lockManager->applyToWidgetTree(this);
    adjustToScreen();
    setModal(true);
    // A negative type means that none has been chosen yet.
    if (currentSignInType() < 0)
        showSignInTypeChoice();
    WEQ_TRACE() << "Constructor";
    WEQ_TRACE().SetLevel(trc::kLevelInfo) << "Open Config Dialog";
}

void ConfigDialogWindow::showSignInTypeChoice()
{
    // Without a sign-in type nothing of the Server page is editable but
    // that choice: the dialog opens there, with the choice in focus.
    allSettingsEntry->setExpanded(true);
    // A click rather than setChecked, because the page filter hangs on the group's idClicked
    // signal, which setChecked does not raise.
    if (auto* server = findChild<QRadioButton*>("m_ServerRadioButton"))
        server->click();
    if (CustomConfigFrame* type = getCustomFrameByName(ConfigCatalogue::kPrefix + "PRVSettings_PRVLoginType"))
        if (auto* choice = type->findChild<QComboBox*>())
            choice->setFocus();
}

ConfigDialogWindow::~ConfigDialogWindow() = default;

// Creates the fixed frame of the dialog: the navigation and content columns in a scroll area in
// row 0, and the restart notice with Cancel and Save in row 1. The buttons thus stay in reach
// however far the area above is scrolled.
void ConfigDialogWindow::setupForm()
{
    setWindowTitle(text("Qelto Agent Settings"));
    resize(825, 650);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    setMinimumSize(825, 650);
    setMaximumSize(baseMaximumSize);

    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout_2");
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // The navigation and the content column scroll as one on a screen too
    // small for the dialog's smallest size.
    auto* outer = new QScrollArea(this);
    outer->setObjectName("tabsWidgetVerticalScrollArea");
    outer->setFocusPolicy(Qt::NoFocus);
    outer->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the contents grow with the dialog; scroll bars appear only once their minimum size no
    // longer fits.
    outer->setWidgetResizable(true);
    auto* outerContents = new QWidget;
    outerContents->setObjectName("scrollAreaWidgetContents_3");
    outerContents->setGeometry(0, 0, 823, 604);
    auto* contentsGrid = new QGridLayout(outerContents);
    contentsGrid->setObjectName("gridLayout_5");
    contentsGrid->setSpacing(0);
    contentsGrid->setContentsMargins(1, 1, 1, 1);
    auto* mainRow = new QHBoxLayout;
    mainRow->setObjectName("horizontalLayout_4");
    mainRow->setSpacing(0);
    mainRow->setContentsMargins(0, 0, 0, 0);
    contentsGrid->addLayout(mainRow, 0, 0);
    outer->setWidget(outerContents);
    grid->addWidget(outer, 0, 0);

    auto* navigation = new QFrame(this);
    navigation->setObjectName("frame_3");
    navigation->setFixedWidth(200);
    navigation->setFrameShape(QFrame::NoFrame);
    navigation->setProperty("name", "NavigationBarItems");
    auto* navigationColumn = new QVBoxLayout(navigation);
    navigationColumn->setObjectName("verticalLayout_3");
    navigationColumn->setSpacing(0);
    navigationColumn->setContentsMargins(0, 0, 0, 0);
    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(10, 10, 10, 10);
    auto* search = new CPlaceHolderLineEdit(navigation);
    search->setObjectName("m_SettingsSearchLineEdit");
    search->setFrame(false);
    search->setPlaceholderText(text("Search"));
    search->setAccessibleName(text("Search"));
    search->setSearchLabelVisible(true);
    connect(search, &CPlaceHolderLineEdit::textCleared, this, &ConfigDialogWindow::onSettingsSearchTextCleared);
    // textEdited is raised by typing but not when the program sets the text, so a clear is taken
    // from its own signal above.
    connect(search, &QLineEdit::textEdited, this, &ConfigDialogWindow::onSettingsSearchTextEdited);
    searchLine = search;
    searchRow->addWidget(search);
    navigationColumn->addLayout(searchRow);
    allSettingsEntry = new GroupButton(navigation);
    allSettingsEntry->setObjectName("m_pAllSettingsGroupButtonWidget");
    allSettingsEntry->setFocusPolicy(Qt::StrongFocus);
    navigationColumn->addWidget(allSettingsEntry);
    supportEntry = new QRadioButton(text("Support"), navigation);
    supportEntry->setObjectName("m_SupportRadioButton");
    navigationColumn->addWidget(supportEntry);
    navigationColumn->addStretch(1);
    mainRow->addWidget(navigation);

    auto* content = new QVBoxLayout;
    content->setObjectName("contentLayout");
    content->setSpacing(0);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName("scrollArea");
    scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scrollArea->setMinimumWidth(330);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrollContents = new QWidget;
    scrollContents->setObjectName("scrollAreaWidgetContents");
    // The Maximum height policy, with the top alignment of the scroll area, keeps a short page at
    // its natural height at the top instead of stretching it.
    scrollContents->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    scrollContents->setFocusPolicy(Qt::NoFocus);
    scrollContents->setProperty("name", "ScrollAreaWidgetContent");
    scrollArea->setWidget(scrollContents);
    content->addWidget(scrollArea);
    noResultsLabel = new QLabel(text("No search results"), this);
    noResultsLabel->setObjectName("settingsNoSearchResultsLabel");
    noResultsLabel->setProperty("name", "ConfigDialog_AddOrSelectItem");
    noResultsLabel->setMinimumWidth(550);
    noResultsLabel->setAlignment(Qt::AlignCenter);
    content->addWidget(noResultsLabel);
    mainRow->addLayout(content);
    setupListPages(navigationColumn, content);

    auto* bottom = new QHBoxLayout;
    bottom->setObjectName("subLayout");
    bottom->setSpacing(6);
    bottom->setContentsMargins(9, 9, 9, 9);
    restartLabel = new QLabel(text("The changes require the Application restart"), this);
    restartLabel->setObjectName("m_restartLabel");
    restartLabel->setStyleSheet("QLabel {color: red}");
    restartLabel->setMaximumSize(800, 25);
    restartLabel->setScaledContents(true);
    restartLabel->setWordWrap(true);
    bottom->addWidget(restartLabel, 1);
    bottom->addStretch();
    cancelButton = new CPushButtonFocus(text("Cancel"), this);
    cancelButton->setObjectName("cancelButton");
    cancelButton->setMinimumSize(73, 22);
    // Save is the dialog's default button for Enter; autoDefault lets Cancel take over while it
    // has the focus.
    cancelButton->setAutoDefault(true);
    saveButton = new CPushButtonFocus(text("Save"), this);
    saveButton->setObjectName("saveButton");
    saveButton->setMinimumSize(73, 22);
    saveButton->setProperty("type", "primary_btn");
    saveButton->setDefault(true);
    bottom->addWidget(cancelButton);
    bottom->addWidget(saveButton);
    grid->addLayout(bottom, 1, 0);
    connect(saveButton, &QPushButton::clicked, this, &ConfigDialogWindow::accept);
    connect(cancelButton, &QPushButton::clicked, this, &ConfigDialogWindow::reject);
}

// Gives the header id 0, the pages ids 1 to 8 and Support id 9 in the shared button group. Each
// button has two paths: toggled, raised on checking and unchecking, only restyles the menu, while
// idClicked changes the page shown.
void ConfigDialogWindow::setupNavigation()
{
    allSettingsEntry->setText(text("All Settings"));
    allSettingsEntry->setButtonsObjectName("ConfigurationDialog_SettingsTab_AllSettingsButtonGroup");
    QRadioButton* header = allSettingsEntry->headerButton();
    header->setObjectName("AllSettingsGroupButtonWidget_HeaderButton");
    connect(header, &QRadioButton::toggled, this, &ConfigDialogWindow::onLeftMenuHeaderButtonClicked);
    pageButtons->addButton(header, 0);
    for (const PageEntry& page : kPages) {
        auto* button = new QRadioButton(text(page.text));
        button->setObjectName(page.name);
        button->setProperty("name", "ConfigDialog_FilterButton");
        button->setProperty("isValid", true);
        allSettingsEntry->addButton(button);
        connect(button, &QRadioButton::toggled, this, &ConfigDialogWindow::onLeftMenuButtonClicked);
        pageButtons->addButton(button, page.id);
    }
    for (QRadioButton* entry : {supportEntry}) {
        entry->setProperty("name", "ConfigDialog_FilterButton");
        entry->setProperty("isValid", true);
        entry->setProperty("notheadernotsubmenu", true);
        connect(entry, &QRadioButton::toggled, this, &ConfigDialogWindow::onLeftMenuButtonClicked);
    }
    pageButtons->addButton(supportEntry, 9);
    connect(pageButtons, &QButtonGroup::idClicked, this, &ConfigDialogWindow::onSettingsFilterChanged);
}

void ConfigDialogWindow::setupTabOrder()
{
    // The navigation tree top to bottom, then the settings, Save, Cancel.
    QList<QWidget*> chain{searchLine, allSettingsEntry};
    for (const PageEntry& page : kPages)
        chain << findChild<QRadioButton*>(page.name);
    chain << reasonCodesEntry;
    for (const char* name : {"m_auxReasonCodeButton", "m_logoutReasonCodeButton", "m_workCodeRadioButton",
                             "m_greetingsPageButton", "m_screenPopPageButton"})
        chain << findChild<QRadioButton*>(name);
    chain << supportEntry << scrollArea << saveButton << cancelButton;
    // Entries that do not exist, such as a null reasonCodesEntry or a button not found by name,
    // are taken out here, so the loop below links only real widgets.
    chain.removeAll(nullptr);
    // Linked from front to back, as setTabOrder places the second widget after the first: A, B, C
    // becomes A to B, then B to C.
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

// Only direct children of the scroll contents count; a group nested inside another would not be
// returned.
QList<SettingsGroupFrame*> ConfigDialogWindow::groups() const
{
    return scrollContents->findChildren<SettingsGroupFrame*>(QString(), Qt::FindDirectChildrenOnly);
}

// Accepts null, so callers need not check for a missing widget.
void ConfigDialogWindow::setMenuStyle(QWidget* widget, const QString& styleName)
{
    if (widget)
        QeltoWidgets::SetStyleProperty(*widget, "style", styleName);
}

// Runs for the button being left and then for the one chosen. Going from Audio to Support, the
// first call still marks the All Settings header blue and the second turns it black, so the
// headers end up matching the new page.
void ConfigDialogWindow::onLeftMenuButtonClicked(bool checked)
{
    auto* sender = qobject_cast<QRadioButton*>(this->sender());
    if (!sender) {
        WEQ_TRACE().SetLevel(kWindowError) << "Error in dynamic_cast<QRadioButton*>(sender())";
        return;
    }
    // Membership is decided by object name, so a button needs a name that is not used in the other
    // menu group.
    const bool inSettings = allSettingsEntry->findChild<QRadioButton*>(sender->objectName()) != nullptr;
    const bool inReasonCodes =
        reasonCodesEntry && reasonCodesEntry->findChild<QRadioButton*>(sender->objectName()) != nullptr;
    if (reasonCodesEntry)
        setMenuStyle(reasonCodesEntry->headerButton(), inReasonCodes ? "MenuBlueWithBorder" : "MenuBlackWithBorder");
    setMenuStyle(allSettingsEntry->headerButton(), inSettings ? "MenuBlueWithBorder" : "MenuBlackWithBorder");
    // Entries inside a group use the styles without a border, top-level entries such as Support
    // those with one.
    if (inSettings || inReasonCodes)
        setMenuStyle(sender, checked ? "MenuBlue" : "MenuBlack");
    else
        setMenuStyle(sender, checked ? "MenuBlueWithBorder" : "MenuBlackWithBorder");
}

void ConfigDialogWindow::onLeftMenuHeaderButtonClicked(bool checked)
{
    auto* sender = qobject_cast<QRadioButton*>(this->sender());
    if (!sender) {
        WEQ_TRACE().SetLevel(kWindowError) << "Error in dynamic_cast<QRadioButton*>(sender())";
        return;
    }
    // `own` is the group whose header sent the signal; the two are swapped if it was the reason
    // codes header. `other` is null when there is no reason codes entry.
    GroupButton* own = allSettingsEntry;
    GroupButton* other = reasonCodesEntry;
    if (reasonCodesEntry && sender == reasonCodesEntry->headerButton())
        std::swap(own, other);
    if (checked) {
        if (other)
            setMenuStyle(other->headerButton(), "MenuBlackWithBorder");
        setMenuStyle(sender, "MenuBlueWithBorder");
        return;
    }
    // The newly chosen button is already checked when the old one reports being unchecked. If it
    // is one of this header's own pages, the header keeps its highlight. The search also returns
    // the header itself, hence the comparison with `sender`.
    for (QRadioButton* button : own->findChildren<QRadioButton*>())
        if (button != sender && button->isChecked())
            return;
    setMenuStyle(sender, "MenuBlackWithBorder");
}

void ConfigDialogWindow::onRestartRequiredSettingChanged()
{
    // isHidden tests the label's own state, so this also works while the dialog itself is not on
    // screen.
    if (restartLabel->isHidden())
        restartLabel->show();
}

void ConfigDialogWindow::onDesktopResized(int)
{
    adjustToScreen();
}

// Brings the sign-in type up to date first, because the reasons worked out afterwards depend on
// it. An empty list refreshes the whole dialog.
void ConfigDialogWindow::updateItemsState(const QVariantList& items)
{
    followStoredSignInType();
    QStringList names;
    for (const QVariant& item : items)
        names << item.toString();
    updateAvailability(names);
}

void ConfigDialogWindow::adjustToScreen()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The title bar lies outside the widget's own size but takes up screen height, so it is taken
    // off the space available.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect area = screen->availableGeometry();
    // If the minimum size needs no adjusting, the dialog keeps the size and place the user gave
    // it.
    if (!fitSizeLimits(QSize(area.width(), area.height() - titleBar)))
        return;
    resize(minimumSizeNow);
    // Centres the window together with its title bar. On an area 1080 high starting at 0, the
    // centre is 539; with a height of 650 and a title bar of 30 the top goes to 539 - 340 = 199.
    move(area.center().x() - width() / 2, area.center().y() - (height() + titleBar) / 2);
}

// Shrinks the size limits to the space available and brings them back to the base sizes once those
// fit again. Returns whether the minimum was set, which makes adjustToScreen resize and centre the
// dialog.
bool ConfigDialogWindow::fitSizeLimits(const QSize& available)
{
    bool changed = false;
    auto fitMinimum = [&changed](int available, int& now, int base) {
        // Say the base is 650. With 600 available the minimum drops to 600; with 620 it stays
        // there, as that is neither below 600 nor enough for the base; with 700 it returns to 650.
        // Reaching the base counts as a change even if the minimum already equals it.
        if (available < now || available >= base) {
            now = available < now ? available : base;
            changed = true;
        }
    };
    // Follows the same steps for the maximum but reports nothing, so a new maximum alone does not
    // move the dialog.
    auto fitMaximum = [](int available, int& now, int base) {
        if (available < now)
            now = available;
        else if (available >= base)
            now = base;
    };
    fitMinimum(available.height(), minimumSizeNow.rheight(), baseMinimumSize.height());
    fitMinimum(available.width(), minimumSizeNow.rwidth(), baseMinimumSize.width());
    fitMaximum(available.height(), maximumSizeNow.rheight(), baseMaximumSize.height());
    fitMaximum(available.width(), maximumSizeNow.rwidth(), baseMaximumSize.width());
    setMinimumSize(minimumSizeNow);
    setMaximumSize(maximumSizeNow);
    return changed;
}

// Looks a frame up by name and remembers it. Only hits are stored, so a frame created later can
// still be found. Stored pointers are not checked again, so a frame must not be deleted while its
// entry is in the cache.
CustomConfigFrame* ConfigDialogWindow::getCustomFrameByName(const QString& name)
{
    if (CustomConfigFrame* cached = frameCache.value(name))
        return cached;
    if (auto* frame = findChild<CustomConfigFrame*>(name)) {
        frameCache.insert(name, frame);
        return frame;
    }
    WEQ_TRACE().SetLevel(kWindowError) << "Could not find a frame : " << name;
    return nullptr;
}

// Takes over a sign-in type that changed in the settings while the dialog is open, but only if the
// user has not touched the item. If 1 was loaded and 4 is now in force, the item moves to 4; if
// the user has meanwhile picked 3, that choice stays.
void ConfigDialogWindow::followStoredSignInType()
{
    CustomConfigFrame* item = getCustomFrameByName(ConfigCatalogue::kPrefix + "PRVSettings_PRVLoginType");
    if (!item || item->getValue() != loadedSignInType)
        return;
    const int shown = ConfigSettings::SignInType();
    if (shown == item->getValue().toInt())
        return;
    item->setValue(shown);
    // Read back from the item rather than copied from `shown`, so the next comparison is with
    // exactly what the item returns.
    loadedSignInType = item->getValue();
}

// The value shown goes before the stored one, so an unsaved choice already takes effect in the
// rules. Setting 743 is read only if the item does not exist, with -1, meaning no type, as the
// starting value. The direct findChild avoids the error trace getCustomFrameByName would write in
// that case.
int ConfigDialogWindow::currentSignInType()
{
    if (auto* item = findChild<CustomConfigFrame*>("ConfigurationDialog_SettingsTab_PRVSettings_PRVLoginType"))
        return item->getValue().toInt();
    int32_t type = -1;
    WEQConfigurationModule::GetSetting(743, type);
    return type;
}
