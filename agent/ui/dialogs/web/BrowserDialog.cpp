/*
 * A window of web page tabs that fills up to a fixed limit and then reuses its oldest tab. The
 * constructor builds the widgets and reads the content scripts once; openUrl later hands those
 * scripts to each new tab before it starts loading. Tabs report back through signals, and the
 * slots find the reporting tab through sender(). A map from opening number to tab records age, so
 * opening, reusing and closing tabs must all keep it in step with the tab widget. Closing the
 * window only hides it, and showing it with no tabs opens an empty page.
 */
#include "agent/ui/dialogs/web/BrowserDialog.h"

#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/dialogs/web/PageScripts.h"
#include "agent/ui/dialogs/web/WebEngineParts.h"
#include "agent/widgets/MessageBoxKinds.h"
#include "agent/widgets/WidgetResources.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QNetworkProxyFactory>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The content scripts live in this static library's resources; Q_INIT_RESOURCE
// must be used outside a namespace.
static void InitBrowserExtensionResources()
{
    // Resources in a static library are not registered on their own. Without this call the
    // extension paths would not open and ExtensionResource would return empty text for them.
    Q_INIT_RESOURCE(browserextension);
}

namespace {

constexpr int kMaxTabWidth = 150;
// Subtracted once per tab when the available width is shared out.
constexpr int kTabSpacing = 4;
constexpr int kMessageBoxKindApplication = 0;

// The extension's content scripts, in the order they run.
const char* const kScriptResources[] = {
    "3p/porvek/safari_mock_chrome.js",
    "3p/xregexp/xregexp-min.js",
    "3p/moment/moment.min.js",
    "common/dceInitContext.js",
    "common/String.js",
    "content/CountryRule.js",
    "content/ILocale.js",
    "content/async_sequence.js",
    "content/MatchingPatterns.js",
    "content/MatchingProperties.js",
    "content/MatchedElement.js",
    "content/DOMWatcher.js",
    "content/ElementPosition.js",
    // The web channel's client script, as Qt's own library carries it.
    ":/qtwebchannel/qwebchannel.js",
    "content/browser.js",
    "chrome/dceConfig.js",
    "common/CommsWCF.js",
    "content/browser.chrome.js",
};

// A resource of the extension (or a full resource path) as UTF-8 text;
// empty when it cannot be read.
QString ExtensionResource(const char* path)
{
    // A name starting with ":/" is used as it stands; others get the extension's prefix, so
    // "common/String.js" is read from ":/Browser/BrowserPlugin/BrowserExtension/common/String.js".
    const QString name = QLatin1String(path);
    QFile file(name.startsWith(QLatin1String(":/"))
                   ? name
                   : QStringLiteral(":/Browser/BrowserPlugin/BrowserExtension/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString WindowTr(const char* text)
{
    // The context is spelled out because this is a free function without the class's tr(); it has
    // to match the context in the translation files.
    return QCoreApplication::translate("BrowserDialog", text);
}

QToolButton* NavigationButton(const char* objectName, const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setProperty("name", QLatin1String(name));
    button->setAccessibleName(QLatin1String(name));
    return button;
}

} // namespace

BrowserDialog::BrowserDialog(CPolicyManager* policyManager, QWidget* parent)
    : CCustomFrame(parent), m_pPolicyManager(policyManager)
{
    // This setting applies to the whole application, not just to this window.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    setObjectName(QStringLiteral("BrowserWindow"));

    resize(550, 418);
    setMinimumSize(200, 50);
    m_pVerticalLayout = new QVBoxLayout(this);
    m_pVerticalLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_pVerticalLayout->setSpacing(0);
    m_pVerticalLayout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pTabs->setAutoFillBackground(false);
    m_pTabs->setElideMode(Qt::ElideRight);
    m_pTabs->setDocumentMode(false);
    m_pTabs->setTabsClosable(true);
    m_pTabs->setMovable(true);
    m_pVerticalLayout->addWidget(m_pTabs);
    connect(m_pTabs, &QTabWidget::tabCloseRequested, this, &BrowserDialog::onTabCloseBtnClicked);
    setWindowTitle(WindowTr("Qelto Agent Browser"));
    // Its own style sheet: the tray-only mode shows the window on its own,
    // and the tab width is rewritten in this text.
    setStyleSheet(QeltoWidgets::StyleSheet());

    // The object name set above must be in place by now, because the tab widget's name is derived
    // from it: "BrowserWindow_Tabs".
    setupUIWidgets();
    loadScripts();
    WEQ_TRACE() << "Constructor";
}

void BrowserDialog::setupUIWidgets()
{
    // The tab width rule in updateTabBarStyleSheet selects the window by this property value, so
    // the two must change together.
    setProperty("name", "BrowserWindow");
    m_pTabs->setObjectName(objectName() + QStringLiteral("_Tabs"));
    m_pTabs->setProperty("name", "Tabs");
    // The slot uses the Back and Forward buttons, which do not exist yet. This holds because no
    // tab is added, and so no change is signalled, until they do.
    connect(m_pTabs, &QTabWidget::currentChanged, this, &BrowserDialog::onCurrentIndexChanged);
    m_pBack = NavigationButton("BrowserDialog_Back", "Back", m_pTabs);
    m_pForward = NavigationButton("BrowserDialog_Forward", "Forward", m_pTabs);
    m_pRefresh = NavigationButton("BrowserDialog_Refresh", "Refresh", m_pTabs);
    connect(m_pBack, &QToolButton::clicked, this, &BrowserDialog::onBackBtnClicked);
    connect(m_pForward, &QToolButton::clicked, this, &BrowserDialog::onForwardBtnClicked);
    connect(m_pRefresh, &QToolButton::clicked, this, &BrowserDialog::onRefreshBtnClicked);
    auto* buttons = new QHBoxLayout(m_pTabs);
    buttons->setContentsMargins(15, 0, 0, 0);
    buttons->setSpacing(10);
    buttons->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    buttons->addWidget(m_pBack);
    buttons->addWidget(m_pForward);
    buttons->addWidget(m_pRefresh);
    m_pTabs->tabBar()->setElideMode(Qt::ElideRight);
    // The window filters its own events, which is how eventFilter sees its resizes.
    installEventFilter(this);
    updateClosable();
    WEQ_TRACE() << "End";
}

void BrowserDialog::loadScripts()
{
    // Must come before the first read of an extension resource below.
    InitBrowserExtensionResources();
    // The scripts are joined in list order into one text. The text is appended to, so a second
    // call would double it.
    for (const char* script : kScriptResources)
        m_scriptBundle += ExtensionResource(script);
    m_dialCodeRules =
        PageScripts::ParseDialCodeRules(ExtensionResource("data/GetResource/data_tables/dialcode_rules.txt"));
}

bool BrowserDialog::hasTabs() const
{
    return m_pTabs->count() > 0;
}

void BrowserDialog::openUrl(const QString& url)
{
    // At the limit no tab is created: the oldest is reused at once if the user chose that for
    // good, otherwise the user is asked.
    if (m_pTabs->count() >= kMaxTabs) {
        if (m_alwaysReuse) {
            replaceOldestTab(url);
            return;
        }
        auto* question = new CCustomQuestionWithThreeAnswersMessageBox(kMessageBoxKindApplication, this);
        question->setText(WindowTr("The maximum number of tabs has been reached.\nThe oldest will be rewritten."));
        // show() returns at once, so the address travels with the box until the answer arrives in
        // onMaxTabDlgUserChoice.
        question->setProperty("Url", url);
        question->setModal(true);
        connect(question, &CCustomQuestionWithThreeAnswersMessageBox::userChoice, this,
                &BrowserDialog::onMaxTabDlgUserChoice);
        question->show();
        return;
    }
    // The web engine starts with the first tab, not with the window.
    IWebEngineParts* engine = WebEngine::Parts();
    if (!engine)
        return;
    BrowserTab* control = engine->newBrowserTab(m_pPolicyManager, m_pTabs);
    // Scripts and connections are set up before linkClickedSlot starts the load, so the page's
    // first signals are not missed.
    control->setScripts(m_scriptBundle, m_dialCodeRules);
    connect(control, &BrowserTab::locationAdjusted, this, &BrowserDialog::adjustLocation);
    connect(control, &BrowserTab::titleChanged, this, &BrowserDialog::adjustTitle);
    connect(control, &BrowserTab::iconChanged, this, &BrowserDialog::iconChangedSlot);
    connect(control, &BrowserTab::clickToDial, this, &BrowserDialog::clickToDial);
    connect(control, &BrowserTab::navigationBtnChanged, this, &BrowserDialog::onCheckNavigationBtnAvailability);
    const int index = m_pTabs->addTab(control, url.isEmpty() ? WindowTr("Empty Page") : QStringLiteral("Loading"));
    updateTabBarStyleSheet();
    // Opening numbers only grow, so the first entry in the map is the tab opened or reused longest
    // ago.
    m_tabAges[m_nextOpening++] = control;
    m_pTabs->setCurrentIndex(index);
    control->linkClickedSlot(url);
    // The tab is added before the window is shown; otherwise showEvent would find no tabs and open
    // an extra empty page.
    show();
    m_pTabs->setCurrentIndex(index);
    updateClosable();
}

void BrowserDialog::onMaxTabDlgUserChoice(int result)
{
    // 0 drops the request, 2 reuses the oldest tab now and without asking from then on, and other
    // answers reuse it this once.
    if (result == 0)
        return;
    if (result == 2)
        m_alwaysReuse = true;
    if (const QObject* box = sender())
        replaceOldestTab(box->property("Url").toString());
}

void BrowserDialog::replaceOldestTab(const QString& url)
{
    if (m_tabAges.empty())
        return;
    // The tab keeps its place and widget but gets a new number. With 4:A, 5:B, 6:C and 7 next, A
    // is loaded with the new address and the map becomes 5:B, 6:C, 7:A, so B is next.
    BrowserTab* oldest = m_tabAges.begin()->second;
    m_tabAges.erase(m_tabAges.begin());
    m_tabAges[m_nextOpening++] = oldest;
    m_pTabs->setCurrentIndex(m_pTabs->indexOf(oldest));
    oldest->linkClickedSlot(url);
    show();
}

int BrowserDialog::senderTab() const
{
    // Only meaningful inside a slot called by a tab's signal. Gives -1 when the sender is not a
    // widget or is no longer among the tabs, and callers then do nothing.
    auto* widget = qobject_cast<QWidget*>(sender());
    return widget ? m_pTabs->indexOf(widget) : -1;
}

void BrowserDialog::adjustTitle(const QString& title)
{
    const int tab = senderTab();
    if (tab >= 0)
        m_pTabs->setTabText(tab, title.isEmpty() ? WindowTr("Empty page") : title);
}

void BrowserDialog::adjustLocation(const QString& url)
{
    const int tab = senderTab();
    if (tab >= 0)
        m_pTabs->setTabToolTip(tab, url);
}

void BrowserDialog::iconChangedSlot(const QIcon& icon)
{
    const int tab = senderTab();
    // A null icon leaves the previous one in place.
    if (tab >= 0 && !icon.isNull())
        m_pTabs->setTabIcon(tab, icon);
}

void BrowserDialog::onTabCloseBtnClicked(int aTab)
{
    QWidget* widget = m_pTabs->widget(aTab);
    if (!widget)
        return;
    // removeTab only detaches the page and does not delete it, so it is deleted separately below.
    m_pTabs->removeTab(aTab);
    // The map is keyed by opening number, so the tab is searched for by address. An entry left
    // behind would later hand replaceOldestTab a deleted widget.
    for (auto it = m_tabAges.begin(); it != m_tabAges.end(); ++it) {
        if (it->second == widget) {
            m_tabAges.erase(it);
            break;
        }
    }
    // Deletion waits for the event loop, so events still in progress for the page can finish
    // first.
    widget->deleteLater();
    if (m_pTabs->count() == 0)
        emit finished();
    updateClosable();
}

BrowserTab* BrowserDialog::currentControl() const
{
    // Null when there are no tabs, which the button handlers check for.
    return qobject_cast<BrowserTab*>(m_pTabs->currentWidget());
}

void BrowserDialog::onBackBtnClicked()
{
    if (BrowserTab* control = currentControl())
        control->back();
}

void BrowserDialog::onForwardBtnClicked()
{
    if (BrowserTab* control = currentControl())
        control->forward();
}

void BrowserDialog::onRefreshBtnClicked()
{
    if (BrowserTab* control = currentControl())
        control->reload();
}

void BrowserDialog::onCheckNavigationBtnAvailability()
{
    // Looks at the current tab rather than the sender, so a signal from a background tab cannot
    // change the buttons to that tab's state. Both are disabled while an SSL dialog is open.
    BrowserTab* control = currentControl();
    const bool usable = control && !control->isSSLDialogOpen();
    m_pBack->setEnabled(usable && control->canGoBack());
    m_pForward->setEnabled(usable && control->canGoForward());
}

void BrowserDialog::onCurrentIndexChanged(int)
{
    onCheckNavigationBtnAvailability();
}

void BrowserDialog::updateTabBarStyleSheet()
{
    QTabBar* bar = m_pTabs->tabBar();
    const int tabs = m_pTabs->count();
    if (!bar || tabs == 0)
        return;
    // Tabs share the bar evenly up to the maximum. On a bar 550 wide, five tabs get (550 - 20) / 5
    // = 106 each, while two would get 271 and are held to 150.
    const int width = std::min(kMaxTabWidth, (bar->width() - kTabSpacing * tabs) / tabs);
    static const QRegularExpression rule(QStringLiteral("CCustomFrame\\[name=\"BrowserWindow\"\\]>QTabWidget>"
                                                        "QTabBar::tab \\{\n    width: ([0-9])+px;"));
    // Starts from the window's own sheet, which is left unchanged, and puts the result on the bar
    // alone, so the pattern finds the same original rule each time.
    QString sheet = styleSheet();
    sheet.replace(rule, QStringLiteral("CCustomFrame[name=\"BrowserWindow\"]>QTabWidget>QTabBar::tab {\n"
                                       "    width: %1px;")
                            .arg(width));
    bar->setStyleSheet(sheet);
}

void BrowserDialog::updateClosable()
{
    // A lone tab has no close button; it returns when a second tab is opened.
    m_pTabs->setTabsClosable(m_pTabs->count() > 1);
}

bool BrowserDialog::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        updateTabBarStyleSheet();
    return CCustomFrame::eventFilter(object, event);
}

void BrowserDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape stops here and is not passed on to the key stroke handler.
    if (event->key() == Qt::Key_Escape)
        return;
    KeyStrokes::instance()->keyEvent(event);
}

void BrowserDialog::closeEvent(QCloseEvent* event)
{
    // The window and its tabs survive closing, so the next show brings back the same pages.
    event->ignore();
    hide();
}

void BrowserDialog::showEvent(QShowEvent* event)
{
    CCustomFrame::showEvent(event);
    // openUrl calls show() itself, but by then the tab has been added, so this does not open
    // another.
    if (m_pTabs->count() == 0)
        openUrl(QString());
    updateClosable();
}
