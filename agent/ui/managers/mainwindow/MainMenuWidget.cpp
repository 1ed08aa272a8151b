/*
 * Builds the main menu button from four labels laid out on a tool button, which itself paints only
 * its panel and a focus frame. Keyboard focus rests on the labels, so an event filter on two of
 * them tells the button when to repaint. The menu's opening and closing only switch the chevron's
 * style property.
 */
#include "agent/ui/managers/mainwindow/MainMenuWidget.h"

#include "agent/widgets/StylePolish.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPen>
#include <QStyleOption>
#include <QStylePainter>

CMainMenuWidget::CMainMenuWidget(QWidget* parent) : QToolButton(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 3, 2);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_pStatusIcon = new QLabel(this);
    m_pStatusIcon->setObjectName("AgentStatusIcon");
    m_pStatusIcon->setProperty("class", "AgentStatusIcon");
    m_pStatusIcon->setFocusPolicy(Qt::TabFocus);
    m_pStatusText = new QLabel(this);
    m_pStatusText->setObjectName("AgentStatusText");
    m_pStatusText->setProperty("name", "AgentStatusText");
    m_pTimer = new QLabel(this);
    m_pTimer->setObjectName("AgentTimer");
    m_pTimer->setProperty("name", "AgentTimerLabel");
    m_pChevron = new QLabel(this);
    m_pChevron->setObjectName("MainMenuChevron");
    m_pChevron->setProperty("name", "ChevronDown");
    m_pChevron->setFocusPolicy(Qt::TabFocus);
    m_pChevron->setAccessibleName(tr("Open main menu button"));
    for (QLabel* label : {m_pStatusIcon, m_pStatusText, m_pTimer, m_pChevron})
        layout->addWidget(label);
    // Focus given to the button goes to the status icon, and hasFocus() of the button follows it
    // there.
    setFocusProxy(m_pStatusIcon);
    m_pStatusIcon->installEventFilter(this);
    m_pChevron->installEventFilter(this);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setPopupMode(QToolButton::InstantPopup);
}

void CMainMenuWidget::onMenuOpen()
{
    QeltoWidgets::SetStyleProperty(*m_pChevron, "name", "ChevronUp");
}

void CMainMenuWidget::onMenuClose()
{
    QeltoWidgets::SetStyleProperty(*m_pChevron, "name", "ChevronDown");
}

void CMainMenuWidget::paintEvent(QPaintEvent*)
{
    // The labels show the content: only the button's panel is drawn.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Text, icon and menu arrow are taken out of the option, or the style would draw them under
    // the labels.
    option.text.clear();
    option.icon = QIcon();
    option.features &= ~QStyleOptionToolButton::HasMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    if (!hasFocus() && !m_pChevron->hasFocus())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 115, 230), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    // Moved in by one pixel so that the two pixel wide pen stays within the button.
    painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 2, 2);
}

bool CMainMenuWidget::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_pStatusIcon || watched == m_pChevron) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // A focus change of a label does not repaint the button behind it. False lets the label
        // handle the event too.
        update();
        return false;
    }
    return QToolButton::eventFilter(watched, event);
}
