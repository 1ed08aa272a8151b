#include "StylePolish.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QVariant>
#include <QWidget>

namespace QeltoWidgets {

void PaintStyled(QWidget& widget)
{
    QStyleOption option;
    option.initFrom(&widget);
    QPainter painter(&widget);
    widget.style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, &widget);
}

namespace {

void TellStyleChanged(QWidget& widget)
{
    QEvent changed(QEvent::StyleChange);
    QCoreApplication::sendEvent(&widget, &changed);
    widget.update();
}

// The widget whose property changed sets its style again.
void RepolishOne(QWidget& widget)
{
    widget.style()->unpolish(&widget);
    widget.style()->polish(&widget);
    TellStyleChanged(widget);
}

// A child under it is restyled as Qt restyles the widgets under one whose
// style sheet changed: polishing alone matches the rules again and puts
// back the palette and font before it applies them.
void RepolishChild(QWidget& child)
{
    child.style()->polish(&child);
    TellStyleChanged(child);
}

// Re-polishes a widget that was hidden when the properties its style sheet
// selects on changed, as it is shown: before it paints, so that it appears
// with the rules of the properties it has then. Hidden children (a combo
// box's list popup and its scroll bars, a hidden title label) are most of a
// composite's widgets and matching the sheet's rules for each is what a
// re-polish costs.
class CPolishOnShow : public QObject {
public:
    using QObject::QObject;

    static CPolishOnShow& instance()
    {
        // Owned by the application, whose widgets it watches.
        static QPointer<CPolishOnShow> filter;
        if (!filter)
            filter = new CPolishOnShow(QCoreApplication::instance());
        return *filter;
    }

    // Installing the filter again on a widget that has it moves it; the
    // widget is re-polished once however often its properties changed.
    void watch(QWidget& widget) { widget.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            RepolishChild(*static_cast<QWidget*>(watched));
        }
        return false;
    }
};

} // namespace

void Repolish(QWidget& widget)
{
    RepolishOne(widget);
    // A widget not on screen restyles all its children now, so that a
    // window shown later lays them out with their new rules.
    const bool shown = widget.isVisible();
    for (QWidget* child : widget.findChildren<QWidget*>()) {
        if (!shown || child->isVisible())
            RepolishChild(*child);
        else if (child->testAttribute(Qt::WA_WState_Polished))
            CPolishOnShow::instance().watch(*child);
        // A widget never polished yet is polished with the properties it
        // has when it is first shown.
    }
}

void SetStyleProperty(QWidget& widget, const char* name, const QVariant& value)
{
    widget.setProperty(name, value);
    Repolish(widget);
}

} // namespace QeltoWidgets
