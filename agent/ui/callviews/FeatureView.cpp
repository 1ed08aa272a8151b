/*
 * Keeps a button and its lamp in step with a model, and turns a click into either an immediate
 * featureReady or a chain of question pages. The stacked layout is the shared state: the button is
 * its first widget, pages are added behind it, and a count above one means questions are open.
 * Accepting the last page reports the feature ready, while a cancel, a state change or the empty
 * look drops the open pages and returns the focus to the button. Enabling is not decided here:
 * checkLockState passes the label and the wish to enable to whoever listens.
 */
#include "agent/ui/callviews/FeatureView.h"

#include "agent/control/FeatureModel.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/FeatureAttributeView.h"
#include "agent/widgets/SkinIcons.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QToolButton>

namespace {

constexpr int32_t kSupervisorFeaturesSetting = 698;
constexpr int32_t kAgentLoginIdSetting = 731;
constexpr int32_t kSipSignalingMode = 2;
constexpr int kFeatureViewErrorLevel = 3;
// showLamp uses the model state as the index, so this order must match FeatureModel's on and off
// values. Entry 0 also serves as the fallback for other states.
const char* const kLampIcons[] = {
    ":/Icons/Resources/skins/default/icons/feature-btns/lamp-unknown.svg",
    ":/Icons/Resources/skins/default/icons/feature-btns/lamp-green.svg",
    ":/Icons/Resources/skins/default/icons/feature-btns/lamp-off.svg",
};

QString Text(const Utils::CStringW& text)
{
    return ToQString(text);
}

// "qelto-zq-reason-code" → "Reason-code: ".
QString PromptOf(const QString& attributeName)
{
    QString prompt = attributeName;
    prompt.remove(QStringLiteral("qelto-zq-"));
    if (!prompt.isEmpty())
        prompt[0] = prompt[0].toUpper();
    return prompt + ": ";
}

// The comparison is exact and case-sensitive, against the feature's type name and not its label.
bool IsAgentStateFeature(const QString& name)
{
    return name == QLatin1String("auto-in") || name == QLatin1String("manual-in") ||
           name == QLatin1String("after-call") || name == QLatin1String("aux-work");
}

} // namespace

FeatureView::FeatureView(QWidget* parent)
    : QWidget(parent), m_layout(new QStackedLayout), m_button(new QToolButton(this)), m_lastTabWidget(m_button)
{
    m_button->setEnabled(false);
    m_button->setCheckable(true);
    connect(m_button, &QToolButton::clicked, this, &FeatureView::clicked);
    // Connected after the clicked relay on purpose of order: slots run in connection order, so
    // listeners to clicked have already reacted when this view starts to open its pages.
    connect(m_button, &QToolButton::clicked, this, &FeatureView::onFeatureButtonClicked);
    m_button->setObjectName(QString("%1_%2").arg(objectName(), QStringLiteral("FeatureBtn")));
    setFocusProxy(m_button);
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setIcon(QeltoWidgets::SkinIcon(kLampIcons[0]));
    m_button->setIconSize(QSize(16, 16));
    m_button->installEventFilter(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_button);
    setLayout(m_layout);
}

void FeatureView::setModel(FeatureModel* model)
{
    // Drops all connections from the old model to this view, so that neither its later signals nor
    // its destruction can change a view that shows another model.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model && model->isVisible()) {
        // The label first: the lock check goes by the new label.
        m_button->setText(model->getDisplayName());
        emit checkLockState(m_button->text(), model->getState() != FeatureModel::kEmpty);
        showLamp(model->getState());
        connect(model, &FeatureModel::stateChanged, this, &FeatureView::onStateChanged);
        connect(model, &FeatureModel::displayNameChanged, this, &FeatureView::onDisplayNameChanged);
        connect(model, &FeatureModel::visibilityChanged, this, &FeatureView::onVisibilityChanged);
        connect(model, &FeatureModel::updateLockState, this, &FeatureView::onUpdateLockState);
        connect(model, &QObject::destroyed, this, &FeatureView::onModelDestroyed);
        return;
    }
    showEmptyLook();
    if (!model)
        m_button->setText(QString());
}

// Sets the checked mark as well as the icon, because a click toggles a checkable button by itself
// and the mark must follow the model instead.
void FeatureView::showLamp(int state)
{
    const int look = state == FeatureModel::kOn || state == FeatureModel::kOff ? state : 0;
    m_button->setIcon(QeltoWidgets::SkinIcon(kLampIcons[look]));
    m_button->setChecked(state == FeatureModel::kOn);
}

void FeatureView::showEmptyLook()
{
    removeFeatureAttributeViews();
    m_button->setEnabled(false);
    showLamp(FeatureModel::kEmpty);
}

// Open pages are closed on a state change, and whatever was typed in them is lost. The button is
// then enabled or disabled through the lock check, with the empty state asking for disabled.
void FeatureView::onStateChanged(int state)
{
    removeFeatureAttributeViews();
    emit checkLockState(m_button->text(), m_model && m_model->isVisible() && state != FeatureModel::kEmpty);
    showLamp(state);
}

void FeatureView::onDisplayNameChanged(const QString& displayName)
{
    m_button->setText(displayName);
    // The placeholder label is compared in its translated form. It gets no lock check, since the
    // request sent here would ask to enable the button.
    if (displayName != tr("Empty"))
        emit checkLockState(displayName, true);
}

void FeatureView::onUpdateLockState(bool enabled)
{
    emit checkLockState(m_button->text(), m_model && m_model->isVisible() && enabled);
}

void FeatureView::onVisibilityChanged(bool visible, int state)
{
    if (visible) {
        if (state != FeatureModel::kEmpty)
            showLamp(state);
        return;
    }
    showEmptyLook();
    m_button->setText(tr("Empty"));
}

void FeatureView::onModelDestroyed()
{
    // Qt clears QPointers before it emits destroyed(), so m_model is already null here and
    // setModel goes straight to the empty look and a blank label.
    setModel(nullptr);
}

// Needs a model with a feature, which onFeatureButtonClicked checks first, as both are
// dereferenced without a test. The signaling mode picks the field that holds the type name:
// pubType under SIP, fnu otherwise. Features other than the four agent states stay usable while
// the block is set.
bool FeatureView::blockedDuringRecovery() const
{
    const CFeature& feature = *m_model->getFeature();
    const QString name = WEQConfigurationModule::GetSignaling() == kSipSignalingMode ? Text(feature.pubType.Get())
                                                                                    : Text(feature.fnu);
    if (!m_blocked || !IsAgentStateFeature(name))
        return false;
    WEQ_TRACE() << "Agent state change to " << name
                << " is ignored: User actions blocked until Auto recovery completes";
    return true;
}

void FeatureView::onFeatureButtonClicked()
{
    if (!m_model || !m_model->getFeature()) {
        WEQ_TRACE().SetLevel(kFeatureViewErrorLevel) << "Feature button clicked with empty model, this shouldn't be";
        return;
    }
    WEQ_TRACE() << "Feature button clicked. Button name: " << m_model->getDisplayName();
    if (blockedDuringRecovery())
        return;
    // Starts as true, so the features stay allowed if the setting call leaves the variable
    // untouched.
    bool supervisorFeatures = true;
    WEQConfigurationModule::GetSetting(kSupervisorFeaturesSetting, supervisorFeatures);
    if (!supervisorFeatures &&
        (m_button->text() == QLatin1String("sip-sobsrv") || m_button->text() == QLatin1String("Service Obsrv")))
        return;

    const CFeature& feature = *m_model->getFeature();
    const QStringList names = m_model->getAttributesAwaitingInput();
    // With nothing to ask, or for this one type even with attributes outstanding, the click
    // completes at once.
    if (names.isEmpty() || feature.pubType.Get() == L"kiv-display") {
        emit featureReady();
        return;
    }
    const bool agentLogout = feature.fnu == L"agent-logout";
    const bool cancelOnly = feature.Cancel && m_model->getState() == FeatureModel::kOn;
    const bool sip = WEQConfigurationModule::GetSignaling() == kSipSignalingMode;
    bool pageShown = false;
    // Walks backwards because showPage puts each new page on top. For attributes a, b, c the stack
    // becomes button, c, b, a with a on screen; when a is accepted and removed, the layout falls
    // back to b, then to c, so the questions come in the model's order.
    for (int i = names.size() - 1; i >= 0; --i) {
        const QString& name = names.at(i);
        const QString value = Text(m_model->getAttributeValue(ToCString(name)));
        // A reason code the model already holds is used without asking. The whole value must
        // match: "7", "12" and "7#" pass, "123" and "12#" do not, and a value that fails ends the
        // click without featureReady.
        if (sip && name == QLatin1String("qelto-zq-reason-code") && !value.isEmpty()) {
            static const QRegularExpression kHeldReasonCode(
                QRegularExpression::anchoredPattern(QStringLiteral("[0-9]#|[0-9]{0,2}")));
            if (kHeldReasonCode.match(value).hasMatch()) {
                m_model->setValueForRequiredAttribute(name, value);
                emit featureReady();
            }
            return;
        }
        // Logging out takes the agent id from the settings, so no page is opened for it and the
        // loop goes on to the next attribute.
        if (agentLogout && name == QLatin1String("qelto-zq-agent-id")) {
            Utils::CStringW agentId;
            WEQConfigurationModule::GetSetting(kAgentLoginIdSetting, agentId);
            m_model->setValueForRequiredAttribute(name, Text(agentId));
            continue;
        }
        auto* page = new FeatureAttributeView(name, PromptOf(name), cancelOnly, agentLogout, this, value);
        connect(page, &FeatureAttributeView::accepted, this, &FeatureView::onAttributeAccepted);
        connect(page, &FeatureAttributeView::canceled, this, &FeatureView::removeFeatureAttributeViews);
        showPage(page);
        pageShown = true;
        // A feature that is on and can be cancelled needs just one page, so the remaining
        // attributes are not asked for.
        if (cancelOnly)
            break;
    }
    // Every attribute was filled without asking: the feature is complete.
    if (!pageShown)
        emit featureReady();
}

// The focus proxy and the last tab widget are both set before focusProxyChanged, so a listener
// that rebuilds the tab order reads the new page's values.
void FeatureView::showPage(FeatureAttributeView* page)
{
    m_layout->addWidget(page);
    m_layout->setCurrentWidget(page);
    page->show();
    setFocusProxy(page);
    m_lastTabWidget = page->lastTabWidget();
    emit focusProxyChanged();
}

void FeatureView::backToButton()
{
    setFocusProxy(m_button);
    m_lastTabWidget = m_button;
}

void FeatureView::onAttributeAccepted(const QString& value)
{
    // The page is found through sender(), so this must run as a slot of the page's signal; a
    // direct call returns without effect.
    auto* page = qobject_cast<FeatureAttributeView*>(sender());
    if (!m_model || !page)
        return;
    m_model->setValueForRequiredAttribute(page->attributeName(), value);
    m_layout->removeWidget(page);
    // Deleted later, not now, because the page is still inside its own accepted signal.
    page->deleteLater();
    // A count of one means that the button alone is left and all questions are answered. Otherwise
    // the layout has already made another page current, and the focus moves there.
    if (m_layout->count() == 1) {
        emit featureReady();
        backToButton();
    } else if (QWidget* current = m_layout->currentWidget()) {
        current->setFocus();
        setFocusProxy(current);
        if (auto* next = qobject_cast<FeatureAttributeView*>(current))
            m_lastTabWidget = next->lastTabWidget();
    }
    emit focusProxyChanged();
}

void FeatureView::removeFeatureAttributeViews()
{
    while (m_layout->count() > 1) {
        QWidget* page = m_layout->currentWidget();
        // If the button is the current widget while pages remain, the last page is taken instead,
        // so the button itself is never removed from the layout.
        if (page == m_button)
            page = m_layout->widget(m_layout->count() - 1);
        m_layout->removeWidget(page);
        page->deleteLater();
    }
    backToButton();
}

void FeatureView::onAnotherFeatureButtonClicked()
{
    // The view that sent the signal keeps its own pages; the others close theirs.
    if (sender() != this)
        removeFeatureAttributeViews();
}

void FeatureView::setBlockUserActionAgentStateChangeDuringRecovery(bool bSetBlocked)
{
    m_blocked = bSetBlocked;
}

bool FeatureView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // click() does nothing on a disabled button, so a locked feature cannot be started this
        // way. The key event is still passed on afterwards.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            m_button->click();
    }
    return QWidget::eventFilter(watched, event);
}
