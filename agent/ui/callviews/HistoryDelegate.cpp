/*
 * Draws and measures history cells by the field type each index reports, and turns mouse events on
 * the menu glyph into a signal. For the special cells, paint first lets the style draw an item
 * without text, which gives the background and selection, and then puts the icon or link text on
 * top. The glyph's rectangle comes from one helper used for both drawing and hit testing, so the
 * two cannot drift apart.
 */
#include "agent/ui/callviews/HistoryDelegate.h"

#include "agent/ui/callviews/models/ContactNumberInfo.h"
#include "agent/widgets/SkinIcons.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kHistoryKindField = 0;
constexpr int kHistoryNumberField = 5;
constexpr int kHistoryMenuField = 7;
constexpr int kKindIconSize = 22;
constexpr int kNumberIndent = 6;
constexpr int kNumberExtraWidth = 22;
constexpr const char* kHistoryLinkColour = "#1473e6";
constexpr const char* kHistoryIcons = ":/Icons/Resources/skins/default/icons/history/";
constexpr const char* kHistoryMenuGlyph = ":/Icons/Resources/skins/default/icons/interact-btns/more-hor-min.svg";

constexpr int kMenuGlyphWidth = 16;
constexpr int kMenuGlyphMargin = 4;

// right() is the cell's last pixel, not the one after it: a cell from 0 to 25 puts the glyph at 25
// - 16 - 4 = 5, covering 5 to 20. The rectangle has the full cell height, so a click above or
// below the drawn dots counts too.
QRect HistoryMenuGlyphRect(const QRect& cell)
{
    return QRect(cell.right() - kMenuGlyphWidth - kMenuGlyphMargin, cell.top(), kMenuGlyphWidth, cell.height());
}

QStyle* HistoryStyleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

HistoryDelegate::HistoryDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    const std::pair<const char*, const char*> kinds[] = {
        {"I", "incoming"}, {"O", "outgoing"}, {"M", "missed"}, {"C", "conference"}, {"S", "observe"}};
    for (const auto& kind : kinds) {
        const QString path = QString(kHistoryIcons) + kind.second + ".svg";
        // Both states get the same path, so selecting a row does not change its icon; a separate
        // selected icon would go in the second place.
        m_kindIcons.insert(kind.first, qMakePair(path, path));
    }
}

QString HistoryDelegate::kindIconPath(const QString& letter, bool selected) const
{
    const QPair<QString, QString> paths = m_kindIcons.value(letter);
    return selected ? paths.second : paths.first;
}

void HistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStyle* style = HistoryStyleOf(option);
    const QWidget* widget = option.widget;
    const int type = index.data(ContactField::kTypeRole).toInt();

    if (type == kHistoryKindField) {
        // The kind letter is kept for the icon lookup and then cleared, or the style would print
        // it beneath the icon.
        const QString letter = opt.text;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        QStyleOptionButton button;
        button.features = QStyleOptionButton::Flat;
        button.state = opt.state;
        button.icon = QeltoWidgets::SkinIcon(
            kindIconPath(letter, option.state & (QStyle::State_Selected | QStyle::State_HasFocus)));
        button.iconSize = QSize(kKindIconSize, kKindIconSize);
        const QRect cell = option.rect;
        // Centres by halves: in a cell 40 wide and 25 high at 0,0 the icon starts at 20 - 11 = 9
        // and 12 - 11 = 1.
        button.rect = QRect(cell.left() + cell.width() / 2 - kKindIconSize / 2,
                            cell.top() + cell.height() / 2 - kKindIconSize / 2, kKindIconSize, kKindIconSize);
        style->drawControl(QStyle::CE_PushButtonLabel, &button, painter, widget);
    } else if (type == kHistoryNumberField) {
        const QString text = opt.text;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        // The text is put back before the text rectangle is requested, because the style works
        // that rectangle out from the option's contents.
        opt.text = text;
        // The view uses the same painter for its other cells, so the underline and link colour
        // must not outlive this one.
        painter->save();
        QFont font = painter->font();
        font.setUnderline(true);
        painter->setFont(font);
        painter->setPen(QColor(kHistoryLinkColour));
        QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        rect.setLeft(rect.left() + kNumberIndent);
        // No text role is passed, so the pen set above decides the colour, on selected rows as
        // well.
        style->drawItemText(painter, rect, Qt::AlignVCenter, opt.palette, true, text);
        painter->restore();
    } else if (type == kHistoryMenuField) {
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        QStyleOptionButton button;
        button.state = option.state;
        button.features = QStyleOptionButton::Flat;
        button.icon = QeltoWidgets::SkinIcon(kHistoryMenuGlyph);
        button.iconSize = QSize(16, 4);
        button.rect = HistoryMenuGlyphRect(option.rect);
        button.palette = opt.palette;
        style->drawControl(QStyle::CE_PushButtonLabel, &button, painter, widget);
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
}

bool HistoryDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (index.data(ContactField::kTypeRole).toInt() == kHistoryMenuField) {
        // Press and release are both reported, so a single click can emit the signal twice. The
        // event goes on to the base class in either case.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && HistoryMenuGlyphRect(option.rect).contains(mouse->pos()))
                emit pressOnMenu(index);
            break;
        }
        default:
            break;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QSize HistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int type = index.data(ContactField::kTypeRole).toInt();
    // paint moves the number 6 pixels to the right, so the extra width must be at least that much
    // or the end of the number loses its room.
    if (type == kHistoryNumberField)
        size.setWidth(size.width() + kNumberExtraWidth);
    // The menu cell draws its glyph, not its text.
    if (type == kHistoryMenuField)
        size.setWidth(kMenuGlyphWidth + 2 * kMenuGlyphMargin);
    return size;
}
