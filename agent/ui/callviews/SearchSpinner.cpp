/*
 * Covers a widget with a dimmed layer and a centred box, and ties the spinner's state to the show
 * and close events, so the user of the overlay only shows and closes it.
 */
#include "agent/ui/callviews/SearchSpinner.h"

#include "agent/widgets/AnimatedLabel.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A plain child widget does not paint its palette background by itself; auto fill turns that on.
void FillWindow(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

CSearchSpinner::CSearchSpinner(QWidget* covered) : QWidget(covered)
{
    // Taken once, so a later resize of the covered widget is not followed. The pointer must not be
    // null.
    setFixedSize(covered->width(), covered->height());
    FillWindow(this, QColor(0, 0, 0, 128));
    auto* box = new QWidget(this);
    box->setFixedSize(200, 90);
    FillWindow(box, Qt::white);
    auto* shadow = new QGraphicsDropShadowEffect(box);
    shadow->setBlurRadius(20);
    shadow->setColor(QColor(0, 0, 0, 255));
    shadow->setOffset(0);
    // The box takes ownership of the effect.
    box->setGraphicsEffect(shadow);
    auto* outer = new QHBoxLayout(this);
    outer->addWidget(box, 0, Qt::AlignCenter);

    m_pLabel = new QLabel(tr("Searching..."), box);
    m_pLabel->setAlignment(Qt::AlignCenter);
    m_pSpinner = new CAnimatedSpinner(box);
    m_pSpinner->setMinimumSize(24, 24);
    auto* inner = new QVBoxLayout(box);
    inner->addStretch();
    inner->addWidget(m_pLabel, 0, Qt::AlignCenter);
    inner->addWidget(m_pSpinner, 0, Qt::AlignCenter);
    inner->addStretch();
}

void CSearchSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_pSpinner->setState(1);
}

void CSearchSpinner::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Runs for close(); a bare hide() sends no close event and leaves the state at 1.
    m_pSpinner->setState(0);
}
