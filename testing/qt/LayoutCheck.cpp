/*
 * Checks a shown window for layout and legibility faults and hands them back as text, where an
 * empty string means nothing was found. LayoutFaults runs the cut, screen, contrast and
 * missing-image checks and joins their results. The cut checks compare the width or height a text
 * needs, from font metrics, a text document or an item delegate, with the room the style or layout
 * gives it. The contrast checks map widgets into a screenshot and read colours from its pixels, so
 * the window must not move its widgets or change size between the shot and the check. Nothing
 * found is kept between calls.
 */
#include "testing/qt/LayoutCheck.h"

#include "testing/qt/ImageCheck.h"
#include "testing/qt/WindowManager.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace QeltoTest {

namespace {

// The minimum contrast of text against its background.
constexpr double kMinimumContrast = 4.5;
// Rows of an item view measured: what a window shows at first.
constexpr int kCheckedRows = 40;

// The class name stands in when no object name is set, such as QLabel. A subclass without Q_OBJECT
// gives the name of its nearest base that has it.
QString Name(const QWidget& widget)
{
    return widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                         : widget.objectName();
}

// Ends its line with a newline, so callers can join faults with an empty separator.
QString Fault(const QWidget& widget, const QString& text, const QString& what)
{
    // The three-argument arg() fills all places in one pass. Chained calls would also replace a
    // "%2" that happens to stand in the widget's own text.
    return QString("%1 \"%2\": %3\n").arg(Name(widget), text, what);
}

// The text a button shows: its mnemonic's "&" is not drawn.
QString Shown(const QString& text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        // The character after an "&" is copied without being looked at, so "Save && &Close" gives
        // "Save & Close". An "&" at the very end has nothing to mark and is kept.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// Measures line by line, because the lines stand below each other and only the widest one needs
// the width. An empty text gives 0.
int LongestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Uses the icon size set on the button, not the size of the picture in the icon, plus 4 px.
// Without an icon no room is taken.
int IconRoom(const QAbstractButton& button)
{
    return button.icon().isNull() ? 0 : button.iconSize().width() + 4;
}

// How much wider than the room the style gives a button's contents (the
// element) its shown text and icon are.
int ContentsOverflow(const QAbstractButton& button, QStyle::SubElement element, const QString& text)
{
    // The option is filled by hand because the buttons' own initStyleOption() is protected. The
    // style sees the raw text with its "&", while the width below is measured on the text as
    // shown.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    const QRect room = button.style()->subElementRect(element, &option, &button);
    // A text of 70 px with a 16 px icon needs 70 + 20 = 90 px; in a room of 80 that gives 10.
    // Spare room gives a negative number, which CutTexts sets against the width hidden by
    // siblings.
    return LongestLine(button.fontMetrics(), text) + IconRoom(button) - room.width();
}

// How much of the widget's width its parent cuts off or the siblings drawn
// over it cover (a layout squeezed below its widgets' minimum sizes lays
// them over each other).
int HiddenWidth(const QWidget& widget)
{
    const QWidget* parent = widget.parentWidget();
    // A window has no parent area that clips it, even when it has a parent widget.
    if (!parent || widget.isWindow())
        return 0;
    const QRect own = widget.geometry();
    // From here left and right bound the strip still seen, both inclusive and in the parent's
    // coordinates, as are the siblings' geometries.
    int left = std::max(own.left(), 0);
    int right = std::min(own.right(), parent->width() - 1);
    bool above = false;
    // Qt paints children in list order, so only siblings after the widget can lie over it; "above"
    // turns true once the loop has reached the widget itself.
    for (QObject* child : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        above = above || sibling == &widget;
        if (!above || !sibling || sibling == &widget || !sibling->isVisible() || sibling->isWindow())
            continue;
        const QRect other = sibling->geometry();
        // Tested against the strip as narrowed so far. Any overlap in height counts, even if the
        // sibling covers just a few rows of the widget.
        if (!other.intersects(QRect(QPoint(left, own.top()), QPoint(right, own.bottom()))))
            continue;
        // A sibling starting at or before the strip's left edge takes from the left, any other
        // takes everything from its own left edge on. A widget at 0 to 99 with a sibling at 80 to
        // 149 keeps 0 to 79, so 20 px are hidden.
        if (other.left() <= left)
            left = std::max(left, other.right() + 1);
        else
            right = std::min(right, other.left() - 1);
    }
    // The strip may have turned inside out when the widget is wholly covered; the inner max makes
    // that the full width and not more.
    return own.width() - std::max(0, right - left + 1);
}

// How much wider than its room the widget's own text is (not more than 0
// when it fits), or kNotMeasured for a widget not of those measured.
constexpr int kNotMeasured = std::numeric_limits<int>::min();
// Tries one widget kind after the other and sets text to what was measured, for the report. The
// text is also set on some returns of kNotMeasured: CutTexts tells a button showing only an image
// by its text being empty.
int Overflow(QWidget& widget, QString& text)
{
    const QFontMetrics metrics = widget.fontMetrics();
    QStyle* style = widget.style();
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        text = label->text();
        // Wrapped labels are left to WrappedOverflow, since their text adapts to the width and
        // runs out of height instead.
        if (text.isEmpty() || label->wordWrap() || !label->pixmap(Qt::ReturnByValue).isNull() || label->movie())
            return kNotMeasured;
        int needed = LongestLine(metrics, text);
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        // Font metrics would count the tags as text, so markup is laid out in a document with the
        // label's font.
        if (rich) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            // A text document has a margin of its own by default, which would be added to the
            // width needed.
            document.setDocumentMargin(0);
            document.setHtml(text);
            needed = int(std::ceil(document.idealWidth()));
            // The report shall quote the words a person sees, not the markup.
            text = document.toPlainText();
        }
        // The margin lies inside contentsRect() on both sides. A negative indent means that Qt
        // chooses it, and counts as 0 here.
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        return needed - room;
    }
    if (auto* button = qobject_cast<QPushButton*>(&widget)) {
        text = Shown(button->text());
        if (text.isEmpty())
            return kNotMeasured;
        return ContentsOverflow(*button, QStyle::SE_PushButtonContents, text);
    }
    if (auto* button = qobject_cast<QToolButton*>(&widget)) {
        text = Shown(button->text());
        // With an icon, the text counts as shown only if the style set on the button asks for it;
        // "follow style" is taken as icon only. Without an icon the text counts as shown under any
        // style.
        const bool textShown = button->icon().isNull() || (button->toolButtonStyle() != Qt::ToolButtonIconOnly &&
                                                           button->toolButtonStyle() != Qt::ToolButtonFollowStyle);
        if (text.isEmpty() || !textShown)
            return kNotMeasured;
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        option.toolButtonStyle = button->toolButtonStyle();
        option.subControls = QStyle::SC_ToolButton;
        const QRect room = style->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, button);
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        // Only an icon beside the text takes width from it; one above the text takes height.
        const int icon = button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon ? IconRoom(*button) : 0;
        return LongestLine(metrics, text) + icon - (room.width() - 2 * frame);
    }
    if (qobject_cast<QCheckBox*>(&widget) || qobject_cast<QRadioButton*>(&widget)) {
        auto* button = static_cast<QAbstractButton*>(&widget);
        text = Shown(button->text());
        if (text.isEmpty())
            return kNotMeasured;
        return ContentsOverflow(*button,
                                qobject_cast<QCheckBox*>(&widget) ? QStyle::SE_CheckBoxContents
                                                                  : QStyle::SE_RadioButtonContents,
                                text);
    }
    if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        // With no item chosen it shows its placeholder.
        text = combo->currentIndex() < 0 ? combo->placeholderText() : combo->currentText();
        // An editable combo box shows its text in a line edit, which can scroll.
        if (text.isEmpty() || combo->isEditable())
            return kNotMeasured;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = text;
        // With no current item the index is -1, which gives a null icon and so no icon width
        // below.
        option.currentIcon = combo->itemIcon(combo->currentIndex());
        option.iconSize = combo->iconSize();
        option.frame = combo->hasFrame();
        const QRect room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const int icon = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
        return metrics.horizontalAdvance(text) + icon - room.width();
    }
    return kNotMeasured;
}

// How much taller than its room a word-wrapped label's text is at the
// label's width; 0 when it fits or the widget is no such label.
int WrappedOverflow(QWidget& widget, QString& text)
{
    auto* label = qobject_cast<QLabel*>(&widget);
    if (!label || !label->wordWrap() || label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
        return 0;
    text = label->text();
    // A label that needs 48 px at its present width and is 32 px high gives 16. Spare height gives
    // a negative number, which the caller takes as fitting.
    return label->heightForWidth(label->width()) - label->height();
}

// Looks at the visible sections of a horizontal header only; vertical ones pass without a fault.
void CheckHeader(QHeaderView& header, QStringList& faults)
{
    QAbstractItemModel* model = header.model();
    if (!model)
        return;
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section) || header.orientation() != Qt::Horizontal)
            continue;
        const QString text = model->headerData(section, header.orientation(), Qt::DisplayRole).toString();
        // A tooltip counts only if it equals the text exactly; one that says something else leaves
        // the section to be measured.
        if (text.isEmpty() || model->headerData(section, header.orientation(), Qt::ToolTipRole).toString() == text)
            continue;
        int needed = header.fontMetrics().horizontalAdvance(text) + 2 * margin;
        // The sort arrow takes room from the text in the one section that carries it.
        if (header.isSortIndicatorShown() && header.sortIndicatorSection() == section)
            needed += header.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header) + margin;
        const int room = header.sectionSize(section);
        // One pixel of rounding is allowed: a text needing 58 px passes in a section of 57 and is
        // reported in one of 56.
        if (needed > room + 1)
            faults << Fault(header, text, QString("header needs %1 px, has %2").arg(needed).arg(room));
    }
}

// Covers the rows directly under the view's root index; children of expanded tree rows are not
// visited.
void CheckCells(QAbstractItemView& view, QStringList& faults)
{
    QAbstractItemModel* model = view.model();
    if (!model)
        return;
    const QRect shown = view.viewport()->rect();
    const QModelIndex root = view.rootIndex();
    for (int row = 0; row < std::min(model->rowCount(root), kCheckedRows); ++row) {
        for (int column = 0; column < model->columnCount(root); ++column) {
            const QModelIndex index = model->index(row, column, root);
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect rect = view.visualRect(index);
            // The rectangle is empty for hidden cells, and those scrolled out of the viewport are
            // not seen. A cell partly in view is still measured by its whole width.
            if (text.isEmpty() || rect.isEmpty() || !shown.intersects(rect) ||
                index.data(Qt::ToolTipRole).toString() == text)
                continue;
            QStyleOptionViewItem option;
            option.initFrom(view.viewport());
            option.font = view.font();
            option.rect = rect;
            // A view without an icon size of its own has an invalid one; the style's small icon
            // size is used then.
            option.decorationSize = view.iconSize().isValid()
                                        ? view.iconSize()
                                        : QSize(view.style()->pixelMetric(QStyle::PM_SmallIconSize),
                                                view.style()->pixelMetric(QStyle::PM_SmallIconSize));
            option.features = QStyleOptionViewItem::HasDisplay;
            // Asks the delegate that paints this cell, so delegates set for one row or column are
            // measured by their own rules.
            const int needed = view.itemDelegate(index)->sizeHint(option, index).width();
            if (needed > rect.width() + 1)
                faults << Fault(view, text,
                                QString("row %1 column %2 needs %3 px, has %4")
                                    .arg(row)
                                    .arg(column)
                                    .arg(needed)
                                    .arg(rect.width()));
        }
    }
}

// Undoes the gamma of each channel before weighting, since the stored values are not proportional
// to light. The weights add up to 1, so black gives 0 and white 1.
double Luminance(const QColor& colour)
{
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The minimum contrast of a button's image (a graphic, not text) against
// its background.
constexpr double kMinimumImageContrast = 3.0;

// The area the widget covers in the screenshot of its window.
QRect AreaInShot(const QWidget& widget, const QWidget& window, const QImage& shot)
{
    // The shot has more pixels than the window has units on a scaled display. With a window 400
    // wide and a shot of 800 the scale is 2, and a widget of 50x30 at 10,20 covers 100x60 at
    // 20,40. Callers make sure that the window's width is not 0.
    const double scale = double(shot.width()) / window.width();
    const QPoint at = widget.mapTo(&window, QPoint(0, 0));
    return QRect(int(at.x() * scale), int(at.y() * scale), int(widget.width() * scale),
                 int(widget.height() * scale));
}

// The colour most pixels of the area show, inside its outer `frame` px (a
// frame, a focus ring). Pixels count by their colour's neighbourhood (16
// levels a channel) first, so that a gradient's rows of nearly one colour
// outweigh a frame or the text's own pixels; the most common colour of
// the winning neighbourhood is the answer.
QColor MostCommonColour(const QImage& shot, const QRect& area, int frame = 2)
{
    QRect inside = area.intersected(shot.rect());
    // A small area keeps its edge, as trimming would leave too little to count: with a frame of 2,
    // both sides must be over 8 px.
    if (inside.width() > 4 * frame && inside.height() > 4 * frame)
        inside.adjust(frame, frame, -frame, -frame);
    // Keeps the upper four bits of each channel: #f3f3f3 and #f8f8f8 fall together, #efefef does
    // not.
    auto neighbourhood = [](QRgb colour) { return (colour >> 4) & 0x0f0f0fu; };
    std::map<QRgb, int> counts;
    std::map<QRgb, int> near;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Alpha is forced to opaque, so that pixels differing only in it count as one colour.
            const QRgb colour = shot.pixel(x, y) | 0xff000000u;
            ++counts[colour];
            ++near[neighbourhood(colour)];
        }
    QRgb bestNear = 0;
    int best = -1;
    for (const auto& [colour, count] : near)
        if (count > best) {
            best = count;
            bestNear = colour;
        }
    QRgb most = 0;
    best = -1;
    for (const auto& [colour, count] : counts)
        if (neighbourhood(colour) == bestNear && count > best) {
            best = count;
            most = colour;
        }
    // An area without pixels would give black, so callers skip areas that lie outside the shot.
    return QColor(most);
}

// The colour the widget's text is drawn in: a rich-text label's own colour
// where its text names one, else the palette's.
QColor TextColour(const QWidget& widget)
{
    if (auto* label = qobject_cast<const QLabel*>(&widget)) {
        static const QRegularExpression named("color:\\s*(#[0-9a-fA-F]{6})");
        const QRegularExpressionMatch match = named.match(label->text());
        // In a plain-text label such a piece of markup is drawn as it stands and colours nothing.
        if (match.hasMatch() && label->textFormat() != Qt::PlainText)
            return QColor(match.captured(1));
    }
    return widget.palette().color(widget.foregroundRole());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double first = Luminance(a);
    const double second = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White and
    // black give 1.05 / 0.05 = 21, two equal colours 1.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

std::string CutTexts(QWidget& root)
{
    // findChildren() leaves out the root itself, so it is added in front.
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    QStringList faults;
    for (QWidget* widget : widgets) {
        if (!widget->isVisible())
            continue;
        // Must come before the item view test: a header is an item view too, and would be measured
        // by cells it does not have.
        if (auto* header = qobject_cast<QHeaderView*>(widget)) {
            CheckHeader(*header, faults);
            continue;
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            CheckCells(*view, faults);
            continue;
        }
        QString text;
        const int below = WrappedOverflow(*widget, text);
        if (below > 1)
            faults << Fault(*widget, text, QString("wrapped text %1 px taller than its room").arg(below));
        int overflow = Overflow(*widget, text);
        // Tested before the hidden width is added, since the sum would no longer equal the marker.
        if (overflow == kNotMeasured) {
            // A button showing an image only is cut where its image is.
            auto* button = qobject_cast<QAbstractButton*>(widget);
            const int hidden = button && text.isEmpty() ? HiddenWidth(*button) : 0;
            if (hidden > 1)
                faults << Fault(*button, button->toolTip(), QString("image %1 px cut off").arg(hidden));
            continue;
        }
        // Spare room offsets what is covered: a text with 40 px to spare and 30 px hidden gives
        // -10 and passes, with 45 px hidden it is reported as 5 px.
        overflow += HiddenWidth(*widget);
        if (overflow > 1)
            faults << Fault(*widget, text, QString("text %1 px wider than its room").arg(overflow));
    }
    return faults.join(QString()).toStdString();
}

QRect FrameOnScreen(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    // There is no window handle, or no platform window behind it, until the window has been made
    // on the display; the widget's own answer serves until then.
    return handle && handle->handle() ? handle->frameGeometry() : window.frameGeometry();
}

bool FramedAsDisplayed(const QWidget& window)
{
    const QRect frame = FrameOnScreen(window);
    // A title bar puts the frame's top above the contents, for example 76 against 100. A window
    // without one has both at the same height and is never reported as framed.
    return frame.top() < window.geometry().top() && frame == DisplayedFrame(window.winId());
}

std::string OutsideScreen(QWidget& window)
{
    QScreen* screen = window.screen();
    // Not empty, so a check that could not be made does not pass for a window without faults.
    if (!screen)
        return "no screen";
    const QRect available = screen->availableGeometry();
    const QRect frame = FrameOnScreen(window);
    if (available.contains(frame))
        return std::string();
    auto text = [](const QRect& r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    return Fault(window, window.windowTitle(),
                 QString("frame %1 leaves the available geometry %2").arg(text(frame), text(available)))
        .toStdString();
}

std::string OffCentre(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return "no screen";
    // Measured against the whole screen, while OutsideScreen uses the area left free by panels.
    const QPoint off = FrameOnScreen(window).center() - screen->geometry().center();
    // Centres are whole pixels, rounded down. On a screen 1920 wide the centre is 959, while a
    // frame 801 wide at 560 has it at 960, which is as close as it gets.
    if (std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1)
        return std::string();
    return QString("frame centred %1,%2 off the screen's centre").arg(off.x()).arg(off.y()).toStdString();
}

std::string FaintTexts(QWidget& window, const QImage& shot)
{
    if (shot.isNull() || window.width() <= 0)
        return "no screenshot";
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    QStringList faults;
    for (QWidget* widget : widgets) {
        QString text;
        // A label showing a picture has no text to judge.
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->pixmap(Qt::ReturnByValue).isNull() ? label->text() : QString();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = Shown(button->text());
        // Child dialogs are found too, but the shot shows only this window, so widgets of other
        // windows are passed over.
        if (text.isEmpty() || !widget->isVisible() || !widget->isEnabled() || widget->window() != &window)
            continue;
        const QRect area = AreaInShot(*widget, window, shot);
        if (!area.intersects(shot.rect()))
            continue;
        // Taken from the widget and not from the shot, where smoothed letter edges blend into the
        // background.
        const QColor foreground = TextColour(*widget);
        const QColor background = MostCommonColour(shot, area);
        const double ratio = ContrastRatio(foreground, background);
        // On white, #777777 reaches 4.48 and is reported, while #767676 reaches 4.54 and passes.
        if (ratio < kMinimumContrast)
            faults << Fault(*widget, text,
                            QString("%1 on %2 has a contrast of %3:1")
                                .arg(foreground.name(), background.name())
                                .arg(ratio, 0, 'f', 2));
    }
    return faults.join(QString()).toStdString();
}

std::string FaintImages(QWidget& window, const QImage& shot)
{
    if (shot.isNull() || window.width() <= 0)
        return "no screenshot";
    QStringList faults;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // An image: its own icon or the style sheet's for its "name".
        const bool image = !button->icon().isNull() || button->property("name").isValid();
        if (!image || !Shown(button->text()).isEmpty() || !button->isVisible() || !button->isEnabled() ||
            button->window() != &window)
            continue;
        // Inside the button's frame: its image on its face.
        const QRect face = AreaInShot(*button, window, shot).adjusted(3, 3, -3, -3).intersected(shot.rect());
        // A button of 6 shot pixels or less in a direction has nothing left inside the trimmed
        // edge.
        if (face.isEmpty())
            continue;
        // The face is what the image leaves of the inside of the frame.
        const QColor background = MostCommonColour(shot, face, 0);
        // Starts at the lowest ratio there is. A single pixel that reaches the minimum is enough
        // for the image to pass.
        double strongest = 1.0;
        for (int y = face.top(); y <= face.bottom(); ++y)
            for (int x = face.left(); x <= face.right(); ++x)
                strongest = std::max(strongest, ContrastRatio(QColor(shot.pixel(x, y)), background));
        if (strongest < kMinimumImageContrast)
            faults << Fault(*button, button->toolTip(),
                            QString("image on %1 has a contrast of %2:1 at most")
                                .arg(background.name())
                                .arg(strongest, 0, 'f', 2));
    }
    return faults.join(QString()).toStdString();
}

namespace {

// The style sheets that style the window: the application's, then those
// of the window's parents down to the window's own (a message box takes
// its look from the main window it opens over).
QString StyleSheetsOf(const QWidget& window)
{
    QStringList sheets;
    // Walking up while prepending puts the outermost parent first. Later rules win over earlier
    // ones of equal weight, so the window's own sheet must come last.
    for (const QWidget* widget = &window; widget; widget = widget->parentWidget())
        sheets.prepend(widget->styleSheet());
    sheets.prepend(qApp->styleSheet());
    return sheets.join('\n');
}

} // namespace

std::string LayoutFaults(QWidget& window, const QImage& shot)
{
    std::string images = WidgetsWithoutImage(window, StyleSheetsOf(window));
    if (!images.empty())
        images += '\n';
    // OffCentre is not among these, so a window that must be centred has to be checked for it
    // separately. Without a shot both contrast checks answer "no screenshot", which makes the
    // result non-empty.
    return CutTexts(window) + OutsideScreen(window) + FaintTexts(window, shot) + FaintImages(window, shot) + images;
}

} // namespace QeltoTest
