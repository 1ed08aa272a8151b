#include "agent/ui/callviews/FeatureButtonsDialog.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/FeatureView.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalMapper>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowsPerColumn = 12;
constexpr int kOneColumnWidth = 320;

} // namespace

FeatureButtonsDialog::FeatureButtonsDialog(CLockManager* lockManager, const FeatureModelList& models,
                                           QWidget* parent)
    : CCustomFrame(parent), m_lockManager(lockManager)
{
    WEQ_TRACE() << "Constructor";
    buildForm();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    setObjectName(QStringLiteral("FeatureButtonsDialog"));
    m_mapper = new QSignalMapper(this);
    connect(m_mapper, &QSignalMapper::mappedInt, this, &FeatureButtonsDialog::onFeatureReady);
    setupUIWidgets(models);
    adjustWindowSize();
    installEventFilter(this);
    m_pFeatureButtonsArea->setFocusProxy(m_views[0]);
    setupTabOrder();
}

void FeatureButtonsDialog::buildForm()
{
    resize(709, 430);
    setWindowTitle(tr("Feature Buttons"));
    setToolTip(tr("Feature Buttons"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pFeatureButtonsArea = new QScrollArea(this);
    m_pFeatureButtonsArea->setObjectName(QStringLiteral("m_pFeatureButtonsArea"));
    m_pFeatureButtonsArea->setFrameShape(QFrame::NoFrame);
    m_pFeatureButtonsArea->setWidgetResizable(true);
    outer->addWidget(m_pFeatureButtonsArea);

    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 695, 678);
    contents->setProperty("name", "FeatureButtonsWidget");
    auto* inner = new QVBoxLayout(contents);
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    m_pGridLayout = new QGridLayout;
    m_pGridLayout->setObjectName(QStringLiteral("m_pGridLayout"));
    m_pGridLayout->setHorizontalSpacing(8);
    m_pGridLayout->setVerticalSpacing(6);
    m_pGridLayout->setContentsMargins(8, 6, 8, 6);
    for (int row = 0; row < kRowsPerColumn; ++row)
        m_pGridLayout->setRowMinimumHeight(row, 50);
    for (int i = 0; i < kViewCount; ++i) {
        auto* view = new FeatureView(contents);
        view->setObjectName(QString("m_pFeatureView%1").arg(i));
        m_pGridLayout->addWidget(view, i % kRowsPerColumn, i / kRowsPerColumn);
    }
    inner->addLayout(m_pGridLayout);
    inner->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_pFeatureButtonsArea->setWidget(contents);
}

void FeatureButtonsDialog::setupUIWidgets(const FeatureModelList& models)
{
    for (int i = 0; i < kViewCount; ++i) {
        auto* view = findChild<FeatureView*>(QString("m_pFeatureView%1").arg(i));
        m_views[i] = view;
        if (!view)
            continue;
        // Wired before the model is bound, so that its first lock check
        // already enables the button.
        connect(view, &FeatureView::checkLockState, this, &FeatureButtonsDialog::onCheckFeatureLockState);
        if (i < models.size())
            view->setModel(models.at(i));
        connect(view, &FeatureView::clicked, this, &FeatureButtonsDialog::featureButtonClicked);
        connect(this, &FeatureButtonsDialog::featureButtonClicked, view, &FeatureView::onAnotherFeatureButtonClicked);
        connect(view, &FeatureView::featureReady, m_mapper, QOverload<>::of(&QSignalMapper::map));
        connect(view, &FeatureView::focusProxyChanged, this, &FeatureButtonsDialog::setupTabOrder);
        connect(this, SIGNAL(relayBlockUserActionAgentStateChangeDuringRecovery(bool)), view,
                SLOT(setBlockUserActionAgentStateChangeDuringRecovery(bool)));
        m_mapper->setMapping(view, i);
    }
    WEQ_TRACE() << "End";
}

void FeatureButtonsDialog::setupTabOrder()
{
    for (int i = 1; i < kViewCount; ++i) {
        if (m_views[i - 1] && m_views[i])
            setTabOrder(m_views[i - 1]->lastTabWidget(), m_views[i]->focusProxy());
    }
    m_pFeatureButtonsArea->setFocusProxy(m_views[0]);
}

void FeatureButtonsDialog::onFeatureReady(int featureIndex)
{
    emit featureInvoke(featureIndex);
}

void FeatureButtonsDialog::onCheckFeatureLockState(const QString& displayName, bool enabled)
{
    auto* view = qobject_cast<FeatureView*>(sender());
    if (!view)
        return;
    const bool locked = m_lockManager && m_lockManager->isControlLocked("FeatureButton_" + displayName);
    view->button()->setEnabled(!locked && enabled);
}

bool FeatureButtonsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Hide)
        emit featureButtonClicked();
    return CCustomFrame::eventFilter(watched, event);
}

void FeatureButtonsDialog::resizeEvent(QResizeEvent* event)
{
    CCustomFrame::resizeEvent(event);
    const bool twoColumns = event->size().width() > kOneColumnWidth;
    if (twoColumns == m_twoColumns)
        return;
    m_twoColumns = twoColumns;
    placeViews();
}

void FeatureButtonsDialog::placeViews()
{
    for (int i = 0; i < kViewCount; ++i) {
        if (!m_views[i])
            continue;
        m_pGridLayout->removeWidget(m_views[i]);
        if (m_twoColumns)
            m_pGridLayout->addWidget(m_views[i], i % kRowsPerColumn, i / kRowsPerColumn);
        else
            m_pGridLayout->addWidget(m_views[i], i, 0);
        m_pGridLayout->update();
    }
}

void FeatureButtonsDialog::adjustWindowSize()
{
    if (width() <= kOneColumnWidth) {
        resize(kOneColumnWidth, sizeHint().height());
        return;
    }
    const QMargins margins = m_pGridLayout->contentsMargins();
    resize(640, kRowsPerColumn * (m_views[0]->height() + m_pGridLayout->verticalSpacing()) + margins.top() +
                    margins.bottom());
}
