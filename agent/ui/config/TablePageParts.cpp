#include "TablePageParts.h"

#include "agent/widgets/FocusButtons.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QTableView>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("TablePage", text);
}

void SetButtonLook(QPushButton& button, const QString& name, const char* type)
{
    button.setObjectName(name);
    button.setProperty("type", type);
    button.setCursor(Qt::PointingHandCursor);
    button.setFocusPolicy(Qt::StrongFocus);
}

} // namespace

namespace TablePage {

CPushButtonFocus* MakeAddButton(QWidget* parent, const QString& name)
{
    auto* button = new CPushButtonFocus(Tr("+ Add"), parent);
    SetButtonLook(*button, name, "primary_btn");
    return button;
}

CCustomPushButton* MakeDeleteButton(QWidget* parent, const QString& name)
{
    auto* button = new CCustomPushButton(parent);
    SetButtonLook(*button, name, "tertiary_btn");
    button->setIconName("TableViewDeleteButtonIcon");
    button->setTextName("TableViewDeleteButtonText");
    button->setIconMinimumSize(16, 16);
    button->setIconMaximumSize(16, 16);
    button->CustomLabelSetText(Tr("Delete"));
    button->setSpacing(10);
    return button;
}

QAction* MakeAction(QWidget* parent, const QString& name, const QString& text, const QString& icon)
{
    auto* action = new QAction(QIcon(icon), text, parent);
    action->setObjectName(name);
    action->setToolTip(text);
    return action;
}

void SetUpTable(QTableView& table)
{
    table.setShowGrid(false);
    table.setTabKeyNavigation(false);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    table.verticalHeader()->hide();
    table.verticalHeader()->setDefaultSectionSize(40);
    table.setMouseTracking(true);
    table.viewport()->setMouseTracking(true);
}

QPoint MenuPosition(const QPoint& cursor, const QSize& menu, const QRect& screen)
{
    QPoint place = cursor;
    if (!screen.contains(cursor + QPoint(menu.width(), 0)))
        place.rx() -= menu.width();
    if (!screen.contains(cursor + QPoint(0, menu.height())))
        place.ry() -= menu.height();
    return place;
}

void ShowMenu(QMenu& menu, bool mouseEvent, const QPoint& point)
{
    QPoint place = point;
    if (mouseEvent) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        place = MenuPosition(QCursor::pos(), menu.sizeHint(), screen ? screen->geometry() : QRect());
    }
    menu.move(place);
    menu.show();
}

void SetEveryCheckState(QAbstractItemModel* model, int state)
{
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(); ++row)
        model->setData(model->index(row, 0), state, Qt::CheckStateRole);
}

} // namespace TablePage
