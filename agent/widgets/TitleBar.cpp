/*
 * Draws the bar through PaintStyled, since a QWidget subclass paints no style-sheet background
 * itself.
 */
#include "TitleBar.h"

#include "StylePolish.h"

CTitleBar::CTitleBar(QWidget* parent) : QWidget(parent) {}

void CTitleBar::paintEvent(QPaintEvent*)
{
    QeltoWidgets::PaintStyled(*this);
}
