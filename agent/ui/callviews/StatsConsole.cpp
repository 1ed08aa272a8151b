/*
 * Turns the station's feature buttons into a menu of statistics and the answers to them into table
 * rows. onButtonListUpdated sorts the button locations into data buttons and H.323 buttons;
 * onRefreshClicked requests the first with one signal and hands the second to the pool. Answers
 * come in through updateQStats, updateKivmetr and processDisplayText, change m_rows, and reach the
 * view when publishRows passes the rows to the model. A row is found by its display name alone, so
 * the names built from answers must equal the menu texts built from features, or a menu entry will
 * not find its row. The refresh timer exists only once a period has been chosen, so its users
 * check it for null.
 */
#include "agent/ui/callviews/StatsConsole.h"

#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/AgentFeatureManager.h"
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/StatsReportItemDelegate.h"
#include "agent/ui/callviews/models/StatsReportTableModel.h"
#include "agent/widgets/FocusButtons.h"
#include "core/data/AgentRecords.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <algorithm>
#include <mutex>

namespace {

constexpr int32_t kRefreshTimerSetting = 841;
constexpr int32_t kH323SignalingMode = 1;
// Each text serves as menu label, object name and number of seconds, so an entry must be a plain
// whole number: refreshTimerTriggered parses the label, readRefreshSetting looks for the object
// name.
const char* const kRefreshChoices[] = {"3", "5", "10", "20", "30", "40", "50", "60"};
const char* const kFeatureChoices[] = {"2", "4", "6", "8"};

bool IsH323()
{
    return WEQConfigurationModule::GetSignaling() == kH323SignalingMode;
}

// Builds the same text that onButtonListUpdated gives the menu entry: format 3 with object "12"
// gives "kiv-display fmt: 3 id: 12". An object value that is not a number is left out in both
// places. Change the two together, since chooseTriggered compares them as whole strings.
QString KivmetrName(int formatNumber, const QString& objectValue)
{
    QString name = StatsConsole::tr("kiv-display fmt: ") + QString::number(formatNumber);
    bool isNumber = false;
    objectValue.toInt(&isNumber);
    if (isNumber)
        name += " " + StatsConsole::tr("id: ") + objectValue;
    return name;
}

// The last formatNumber and objectValue anywhere in the payload, up to its
// end or its first error.
void ReadPayload(const QString& payload, QString& formatNumber, QString& objectValue)
{
    QXmlStreamReader reader(payload);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // readElementText moves the reader on to the element's end tag, and IncludeChildElements
        // keeps nested tags from raising an error. An element that does not occur leaves its
        // output string as the caller passed it.
        if (reader.name() == QLatin1String("formatNumber"))
            formatNumber = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (reader.name() == QLatin1String("objectValue"))
            objectValue = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
}

// "1:05" → 65; text without a colon after its first character counts 0.
int SecondsOf(const QString& time)
{
    const int colon = time.indexOf(':');
    if (colon <= 0)
        return 0;
    // toInt returns 0 for a part that is no number, so "2:" counts 120.
    return time.left(colon).trimmed().toInt() * 60 + time.mid(colon + 1).trimmed().toInt();
}

// Characters below code 33 off both ends.
QString TrimControls(const QString& text)
{
    int begin = 0, end = text.size();
    // The limit takes in the space, code 32, as well as the control characters; blanks between
    // words stay.
    while (begin < end && text.at(begin).unicode() < 33)
        ++begin;
    // Stopping at begin makes text of nothing but blanks come out empty instead of giving a
    // negative length.
    while (end > begin && text.at(end - 1).unicode() < 33)
        --end;
    return text.mid(begin, end - begin);
}

CToolButtonFocus* ConsoleButton(QWidget* parent, const char* objectName, const char* name, const QString& toolTip,
                                const QString& accessibleName, const QString& description)
{
    auto* button = new CToolButtonFocus(parent);
    button->setObjectName(objectName);
    button->setProperty("name", name);
    button->setToolTip(toolTip);
    button->setAccessibleName(accessibleName);
    button->setAccessibleDescription(description);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setText(QString());
    // Starts disabled; onButtonListUpdated enables the buttons once there is something to show.
    button->setEnabled(false);
    return button;
}

} // namespace

StatsConsole::StatsConsole(QWidget* parent) : CCustomFrame(parent), m_pool(this)
{
    WEQ_TRACE() << "Constructor";
    setMinimumSize(250, 200);
    // Qt::Dialog makes this a window of its own even when it has a parent.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    connect(&m_pool, &H323StatsDisplayPool::finished, this, &StatsConsole::onRefreshH323KivmetrCompleted);
    connect(&m_pool, &H323StatsDisplayPool::refreshStatsButtons, this, &StatsConsole::refreshStatsButtons);
    // Must come before the calls below: it creates the table model, without which setRowData
    // stores nothing, and the timer menus.
    setupWidgets();
    onRefreshClicked();
    // Gives an H.323 station its message row before the first display text arrives.
    // onButtonListUpdated puts the entry of the same name at the head of the menu.
    if (IsH323())
        setDisplayMessage(QString());
}

void StatsConsole::setupWidgets()
{
    WEQ_TRACE() << "Enter";
    setObjectName(QStringLiteral("StatsConsole"));
    setProperty("name", "StatsConsole");
    setWindowTitle(tr("StatsConsole"));
    resize(619, 297);
    setFrameShape(QFrame::NoFrame);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setSpacing(0);
    outer->addLayout(column);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->setContentsMargins(8, 4, 8, 4);
    // The expanding spacer takes the free width and so keeps the three buttons at the right edge.
    buttons->addItem(new QSpacerItem(505, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnClear = ConsoleButton(this, "m_pBtnClear", "ClearButton", tr("Clear Kiv Stats"), tr("Clear"),
                                tr("Clear stats console data"));
    m_pBtnRefresh = ConsoleButton(this, "m_pBtnRefresh", "RefreshButton", tr("Refresh Kiv Stats"), tr("Refresh"),
                                  tr("Refresh stats console data"));
    m_pBtnChooseMenu =
        ConsoleButton(this, "m_pBtnChooseMenu", "BtnFilter", QString(), tr("Stats Console menu"), QString());
    m_pBtnChooseMenu->setPopupMode(QToolButton::InstantPopup);
    buttons->addWidget(m_pBtnClear);
    buttons->addWidget(m_pBtnRefresh);
    buttons->addWidget(m_pBtnChooseMenu);
    column->addLayout(buttons);

    m_pTableView = new QTableView(this);
    m_pTableView->setObjectName(QStringLiteral("m_pTableView"));
    m_pTableView->setMouseTracking(true);
    m_pTableView->setFocusPolicy(Qt::StrongFocus);
    m_pTableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                  QAbstractItemView::EditKeyPressed);
    // Tab leaves the table for the next widget instead of stepping through the cells.
    m_pTableView->setTabKeyNavigation(false);
    m_pTableView->setAlternatingRowColors(false);
    m_pTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableView->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_pTableView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTableView->horizontalHeader()->setProperty("name", "StatsHeader");
    m_pTableView->horizontalHeader()->setStretchLastSection(true);
    m_pTableView->horizontalHeader()->setSectionsClickable(false);
    m_pTableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTableView->verticalHeader()->setDefaultSectionSize(50);
    m_pTableView->verticalHeader()->setSectionsClickable(false);
    column->addWidget(m_pTableView);
    // setModel installs a new selection model and leaves the earlier one to the caller, so it is
    // fetched before the call and deleted after it. Deleting a null pointer does nothing.
    QItemSelectionModel* previous = m_pTableView->selectionModel();
    m_pTableView->setModel(new StatsReportTableModel(this));
    delete previous;
    auto* delegate = new StatsReportItemDelegate(this);
    m_pTableView->setItemDelegate(delegate);
    // Has to follow setModel, because the connection belongs to the selection model that setModel
    // has just created.
    connect(m_pTableView->selectionModel(), &QItemSelectionModel::currentChanged, delegate,
            &StatsReportItemDelegate::focusChanged);

    m_chooseMenu = new QMenu(this);
    buildTimerMenus();
    m_pBtnChooseMenu->setMenu(m_chooseMenu);
    connect(m_pBtnClear, &QToolButton::clicked, this, &StatsConsole::onClearClicked);
    connect(m_pBtnRefresh, &QToolButton::clicked, this, &StatsConsole::onRefreshClicked);
    // These connections must stand before readRefreshSetting runs: it applies the stored period by
    // emitting the refresh menu's triggered signal, which would otherwise reach no slot.
    connect(m_refreshMenu, &QMenu::triggered, this, &StatsConsole::refreshTimerTriggered);
    connect(m_featureMenu, &QMenu::triggered, this, &StatsConsole::featureTimerTriggered);
    connect(m_chooseMenu, &QMenu::triggered, this, &StatsConsole::chooseTriggered);
    m_chooseMenu->setEnabled(false);
    m_refreshMenu->setEnabled(false);
    m_featureMenu->setEnabled(false);
    readRefreshSetting();
    updateItemsCount();
}

// Creates both period menus with exclusive choices. Checking an action in code does not emit the
// menu's triggered signal, so the defaults checked here start no timer and leave the pool's
// interval as it is.
void StatsConsole::buildTimerMenus()
{
    m_refreshMenu = new QMenu(tr("Refresh timer"), this);
    auto* refreshGroup = new QActionGroup(this);
    refreshGroup->setExclusive(true);
    QAction* manual = m_refreshMenu->addAction(tr("manual"));
    // The object name holds the seconds to look up, 0 for manual, because the label itself is
    // translated.
    manual->setObjectName(QStringLiteral("0"));
    for (const char* seconds : kRefreshChoices)
        m_refreshMenu->addAction(QString::fromLatin1(seconds))->setObjectName(QString::fromLatin1(seconds));
    for (QAction* action : m_refreshMenu->actions()) {
        action->setCheckable(true);
        refreshGroup->addAction(action);
    }
    manual->setChecked(true);

    m_featureMenu = new QMenu(tr("Feature timer"), this);
    auto* featureGroup = new QActionGroup(this);
    featureGroup->setExclusive(true);
    for (const char* seconds : kFeatureChoices) {
        QAction* action = m_featureMenu->addAction(QString::fromLatin1(seconds));
        action->setCheckable(true);
        featureGroup->addAction(action);
    }
    m_featureMenu->actions().first()->setChecked(true);
}

// Counts the checked statistics for the menu button's tooltip, leaving out the separator and the
// two timer submenus. One checked entry reads "1 Item", none reads "0 Items".
void StatsConsole::updateItemsCount()
{
    int checked = 0;
    for (const QAction* action : m_chooseMenu->actions()) {
        if (!action->menu() && !action->isSeparator() && action->isChecked())
            ++checked;
    }
    m_pBtnChooseMenu->setToolTip(QString::number(checked) + (checked == 1 ? tr(" Item") : tr(" Items")));
}

// Rebuilds the location lists and the menu from the whole feature list; each new entry starts
// checked. The two lists decide how a button is refreshed later: kiv-display and q-calls locations
// go out together, names starting with "KIV Display" or "QueueCall" go through the pool. The
// latter prefixes are tested only after the exact names, and features of other kinds are passed
// over.
void StatsConsole::onButtonListUpdated(const FeatureModelList& models)
{
    // While the application is closing, the menu and the lists stay as they are.
    if (CWEQAdaptor::Instance()->closeState() == AdaptorConstants::kClosing)
        return;
    WEQ_TRACE() << "Enter" << " featureModels size = " << int(models.size());
    auto* group = new QActionGroup(this);
    // A QActionGroup is exclusive by default; here several statistics may be checked at once.
    group->setExclusive(false);
    m_statsButtons.clear();
    m_h323Buttons.clear();
    bool any = false;
    QStringList texts;
    if (IsH323()) {
        texts << tr("Display Message");
        any = true;
    }
    {
        // Held while the features are read through their pointers; the texts and locations needed
        // later are copied out, so the menu is built without the lock.
        std::lock_guard<std::recursive_mutex> lock(CAgentFeatureManager::Instance()->featureListMutex);
        for (FeatureModel* model : models) {
            if (!model || !model->getFeature())
                continue;
            const CFeature& feature = *model->getFeature();
            const QString name = model->getDisplayName();
            const QString type = ToQString(feature.pubType.Get());
            const int location = feature.location.Get();
            if (name == QLatin1String("kiv-display") || type == QLatin1String("kiv-display")) {
                m_statsButtons << location;
                QString formatNumber, objectValue;
                ReadPayload(ToQString(feature.PUBPayload), formatNumber, objectValue);
                // Row key for this display; must read exactly as KivmetrName builds it.
                QString text = tr("kiv-display fmt: ") + formatNumber;
                bool isNumber = false;
                objectValue.toInt(&isNumber);
                if (isNumber)
                    text += " " + tr("id: ") + objectValue;
                texts << text;
            } else if (name == QLatin1String("q-calls") || type == QLatin1String("q-calls")) {
                m_statsButtons << location;
                // Same prefix as in updateQStatsRow, which completes it with the skill: an address
                // "12" and objectSkill 12 both give "q-calls id: 12".
                texts << tr("q-calls id: ") + ToQString(feature.address);
            } else if (name.startsWith(QLatin1String("KIV Display"))) {
                m_h323Buttons << location;
                texts << ToQString(feature.secondaryLabel.Get());
            } else if (name.startsWith(QLatin1String("QueueCall"))) {
                m_h323Buttons << location;
                // What follows the prefix becomes the id: "QueueCall7" gives "q-calls id: 7".
                texts << tr("q-calls id: ") + name.mid(int(qstrlen("QueueCall")));
            } else if (name == QLatin1String("normal ")) {
                // Only remembered, with neither an entry nor a row: onRefreshH323KivmetrCompleted
                // requests this location after each round of the pool. The trailing space is part
                // of the name compared.
                m_normalButton = location;
                continue;
            } else {
                continue;
            }
            any = true;
        }
    }
    for (const QString& text : texts) {
        QAction* action = group->addAction(text);
        action->setCheckable(true);
        action->setChecked(true);
    }
    // clear deletes only actions the menu itself owns. The statistics belong to their group and
    // the submenu actions to their submenus, so the two timer menus survive and are added again
    // below.
    m_chooseMenu->clear();
    m_chooseMenu->addActions(group->actions());
    updateItemsCount();
    m_chooseMenu->addSeparator();
    m_chooseMenu->addMenu(m_featureMenu);
    m_chooseMenu->addMenu(m_refreshMenu);
    for (QWidget* control : std::initializer_list<QWidget*>{m_pBtnRefresh, m_pBtnClear, m_refreshMenu, m_chooseMenu,
                                                            m_pBtnChooseMenu})
        control->setEnabled(any);
    // The feature period spaces the pool's requests, so it has no use without H.323 buttons.
    m_featureMenu->setEnabled(any && !m_h323Buttons.isEmpty());
}

// Serves the button, the timer and resumeRefresh alike. With both lists empty it requests nothing.
void StatsConsole::onRefreshClicked()
{
    WEQ_TRACE() << "Enter";
    if (!m_statsButtons.isEmpty())
        emit refreshStatsButtons(m_statsButtons);
    if (!m_h323Buttons.isEmpty()) {
        m_pool.start(m_h323Buttons);
        // The pool needs time to work through its buttons. Stopping the timer keeps a new round
        // from starting inside the running one; onRefreshH323KivmetrCompleted starts it again.
        // With data buttons alone the timer just keeps running.
        if (m_refreshTimer)
            m_refreshTimer->stop();
    }
}

void StatsConsole::onRefreshH323KivmetrCompleted()
{
    emit refreshStatsButtons({m_normalButton});
    // The period counts from the end of a round: at 5 seconds the next one begins 5 seconds after
    // this signal, however long the round took. An interval of -1 means manual and leaves the
    // timer stopped.
    if (m_refreshTimer && m_refreshInterval != -1)
        m_refreshTimer->start(m_refreshInterval);
}

// Applies a chosen period and stores it: "10" gives an interval of 10000 ms and the setting 10,
// "manual" gives -1 and the setting 0. The label is compared with the same translation
// buildTimerMenus used.
void StatsConsole::refreshTimerTriggered(QAction* action)
{
    int seconds = 0;
    if (action->text() == tr("manual")) {
        if (m_refreshTimer)
            m_refreshTimer->stop();
        // With -1 in place, a round that still completes cannot restart the timer.
        m_refreshInterval = -1;
        m_pool.stop();
    } else {
        if (!m_refreshTimer) {
            m_refreshTimer = new QTimer(this);
            connect(m_refreshTimer, &QTimer::timeout, this, &StatsConsole::onRefreshClicked);
        }
        seconds = action->text().toInt();
        m_refreshInterval = seconds * 1000;
        m_refreshTimer->start(m_refreshInterval);
    }
    WEQConfigurationModule::SetSetting(kRefreshTimerSetting, int32_t(seconds));
}

// Applies the stored period by acting as if its menu entry had been chosen. A stored 0 finds
// manual already checked and does nothing; 10 starts the timer; a value that is not offered, such
// as 7, falls back to manual, which also writes 0 back to the setting.
void StatsConsole::readRefreshSetting()
{
    int32_t seconds = 0;
    WEQConfigurationModule::GetSetting(kRefreshTimerSetting, seconds);
    QAction* action = nullptr;
    for (QAction* candidate : m_refreshMenu->actions()) {
        if (candidate->objectName() == QString::number(seconds))
            action = candidate;
    }
    if (!action) {
        action = m_refreshMenu->actions().first();
        emit m_refreshMenu->triggered(action);
        action->setChecked(true);
    } else if (!action->isChecked()) {
        // Emitting the menu's signal runs refreshTimerTriggered but does not touch the action's
        // check mark, so that is set separately.
        emit m_refreshMenu->triggered(action);
        action->setChecked(true);
    }
    updateItemsCount();
}

void StatsConsole::featureTimerTriggered(QAction* action)
{
    m_pool.setInterval(action->text().toInt() * 1000);
}

bool StatsConsole::hasStatsModel() const
{
    return qobject_cast<StatsReportTableModel*>(m_pTableView->model()) != nullptr;
}

// Changes to m_rows become visible only here, so each method that edits the rows ends with this
// call.
void StatsConsole::publishRows()
{
    if (auto* model = qobject_cast<StatsReportTableModel*>(m_pTableView->model()))
        model->setRecords(m_rows);
}

void StatsConsole::updateQStats(const CAgentQStatsInfo& info)
{
    for (unsigned i = 0; i < info.buttonInfo.GetSize(); ++i)
        updateQStatsRow(*info.buttonInfo.GetAt(static_cast<int>(i)));
}

// Adds one reading to the queue's row, or creates the row with a one-value history. History and
// threshold index 0 is the number of queued calls, index 1 the oldest waiting time in seconds. The
// row is named by the skill number, or by the skill's name when the number is -1.
void StatsConsole::updateQStatsRow(const CAgentQStatsButtonInfo& button)
{
    const QString name = tr("q-calls id: ") + (button.objectSkill != -1 ? QString::number(button.objectSkill)
                                                                          : ToQString(button.skillName));
    const int seconds = SecondsOf(ToQString(button.oldestQTime));
    if (!hasStatsModel())
        return;
    bool found = false;
    for (MappedRecord& row : m_rows) {
        if (row.value("name").toString() != name)
            continue;
        found = true;
        const QVariant data = row.value("data");
        // A row of this name that holds something else keeps it; as it still counts as found, no
        // second row of the name is added.
        if (data.userType() != qMetaTypeId<QStatsData>())
            continue;
        QStatsData stats = data.value<QStatsData>();
        // Newest first: StatsReportItemDelegate shows the first value in the badge and draws the
        // older ones to its left.
        stats.history[0].prepend(button.queuedCalls);
        stats.history[1].prepend(seconds);
        stats.exceeded[0] = button.thresholdQC;
        stats.exceeded[1] = button.thresholdQT;
        // The QVariant handed out a copy, so the changed statistics must be stored back.
        row.insert("data", QVariant::fromValue(stats));
    }
    if (!found) {
        QStatsData stats;
        stats.history[0] = {button.queuedCalls};
        stats.history[1] = {seconds};
        stats.exceeded[0] = button.thresholdQC;
        stats.exceeded[1] = button.thresholdQT;
        stats.skill = button.objectSkill;
        m_rows.append({{"name", name}, {"data", QVariant::fromValue(stats)}});
    }
    publishRows();
}

void StatsConsole::updateKivmetr(const CAgentKivmetrInfo& info)
{
    updateKivmetrRow(info.buttonNumber, KivmetrName(info.formatNumber, ToQString(info.objectValue)),
                     ToQString(info.display.Get()));
}

void StatsConsole::updateKivmetrRow(int location, const QString& name, const QString& text)
{
    // -1 stands for no button. Any other location is accepted but not used to find the row; the
    // name does that.
    if (location == -1)
        return;
    setRowData(name, text.isEmpty() ? tr("No data") : text);
}

bool StatsConsole::setRowData(const QString& name, const QVariant& data)
{
    // Checked before the rows are touched, so m_rows never gets ahead of a view that cannot show
    // it.
    if (!hasStatsModel())
        return false;
    bool found = false;
    for (MappedRecord& row : m_rows) {
        if (row.value("name").toString() == name) {
            row.insert("data", data);
            found = true;
        }
    }
    if (!found)
        m_rows.append({{"name", name}, {"data", data}});
    publishRows();
    return true;
}

void StatsConsole::setDisplayMessage(const QString& text)
{
    setRowData(tr("Display Message"), text);
}

// Shows the phone's display text and, if it reports a queue, feeds it to that queue's row as well.
// "Sales Q-time 1:05 calls 3" yields skill name "Sales", time "1:05", stored as 65 seconds, and 3
// queued calls.
void StatsConsole::processDisplayText(const QString& text)
{
    setDisplayMessage(text);
    static const QRegularExpression kQueueDisplay(QStringLiteral("\\b(Q-time .* calls)\\b"));
    if (!kQueueDisplay.match(text).hasMatch())
        return;
    const int timeAt = text.indexOf(QLatin1String("Q-time"));
    // The match ensures both words are present; searching from timeAt skips a "calls" inside the
    // queue's name.
    const int callsAt = text.indexOf(QLatin1String("calls"), timeAt);
    CAgentQStatsButtonInfo button;
    button.skillName = ToCString(TrimControls(text.left(timeAt)));
    // 6 is the length of "Q-time" and 5, below, that of "calls". In the example timeAt is 6 and
    // callsAt 18, so the time is the 6 characters from 12 on, " 1:05 " before trimming.
    button.oldestQTime = ToCString(TrimControls(text.mid(timeAt + 6, callsAt - timeAt - 6)));
    button.queuedCalls = Utils::CStringW(ToCString(TrimControls(text.mid(callsAt + 5)))).ToInt();
    updateQStatsRow(button);
}

int StatsConsole::currentH323Button() const
{
    return m_h323Buttons.isEmpty() ? -1 : m_pool.current();
}

// Resets the values but keeps the rows, their names and the kind of their data.
void StatsConsole::onClearClicked()
{
    if (!hasStatsModel())
        return;
    for (MappedRecord& row : m_rows) {
        const QVariant data = row.value("data");
        if (data.userType() == qMetaTypeId<QStatsData>()) {
            QStatsData stats = data.value<QStatsData>();
            // One zero rather than an empty list: the delegate reads the first value, and
            // updateQStatsRow goes on prepending to it.
            stats.history[0] = {0};
            stats.history[1] = {0};
            row.insert("data", QVariant::fromValue(stats));
        } else {
            row.insert("data", tr("No data"));
        }
    }
    publishRows();
}

void StatsConsole::chooseTriggered(QAction* action)
{
    // The timer submenus' choices reach this menu's signal too.
    if (!m_chooseMenu->actions().contains(action))
        return;
    const QString name = action->text();
    // Qt flips a checkable action before it emits triggered, so this is already the new state.
    const bool show = action->isChecked();
    const auto nameMatches = [&](const MappedRecord& row) { return row.value("name").toString() == name; };
    const bool hasRow = std::any_of(m_rows.begin(), m_rows.end(), nameMatches);
    auto* model = qobject_cast<StatsReportTableModel*>(m_pTableView->model());
    if (hasRow && model) {
        // The whole name: "q-calls id: 1" must not hide "q-calls id: 12".
        const QModelIndexList hits = model->match(model->index(0, 0), Qt::DisplayRole, name, 1,
                                                  Qt::MatchFixedString | Qt::MatchCaseSensitive | Qt::MatchWrap);
        for (const QModelIndex& hit : hits)
            m_pTableView->setRowHidden(hit.row(), !show);
    } else if (!hasRow) {
        const QList<QAction*> actions = m_chooseMenu->actions();
        int position = int(actions.size());
        for (int i = 0; i < actions.size(); ++i) {
            if (actions.at(i)->text() == name) {
                position = i;
                break;
            }
        }
        m_pTableView->setRowHidden(position, !show);
    }
    updateItemsCount();
}

// Stops the requests but leaves m_refreshInterval alone, so that resumeRefresh can continue with
// the same period.
void StatsConsole::pauseRefresh()
{
    if (m_refreshTimer)
        m_refreshTimer->stop();
    if (!m_h323Buttons.isEmpty())
        m_pool.stop();
}

void StatsConsole::resumeRefresh()
{
    onRefreshClicked();
    // Comes after onRefreshClicked, which stops the timer when there are H.323 buttons.
    if (m_refreshTimer && m_refreshInterval != -1)
        m_refreshTimer->start(m_refreshInterval);
}

void StatsConsole::keyPressEvent(QKeyEvent* event)
{
    // The shared key handler sees the key first; the frame then gets it in any case.
    KeyStrokes::instance()->keyEvent(event);
    CCustomFrame::keyPressEvent(event);
}
