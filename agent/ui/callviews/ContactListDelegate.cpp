#include "agent/ui/callviews/ContactListDelegate.h"

#include "agent/ui/callviews/models/ContactNumberInfo.h"
#include "agent/widgets/SkinIcons.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kIconSize = 22;
constexpr int kGap = 6;
constexpr const char* kLinkColour = "#1473e6";
constexpr const char* kIcons = ":/Icons/Resources/skins/default/icons/";

QString IconPath(const char* name)
{
    return QString(kIcons) + name;
}

QRect FirstIconRect(const QRect& cell)
{
    return QRect(cell.left() + kGap, cell.top(), kIconSize, cell.height());
}

QRect SecondIconRect(const QRect& cell)
{
    return QRect(FirstIconRect(cell).right() + kGap, cell.top(), kIconSize, cell.height());
}

QRect MenuGlyphRect(const QRect& cell)
{
    return QRect(cell.right() - 16 - 4, cell.top(), 16, cell.height());
}

bool IsNumberField(int type)
{
    return type == ContactField::kWork || type == ContactField::kMobile;
}

QString InvertedPresence(const QString& path)
{
    static const QHash<QString, QString> inverted = [] {
        QHash<QString, QString> paths;
        for (const char* name : {"online", "busy", "away", "dnd", "on-a-phone"}) {
            const QString base = IconPath("contacts/") + name;
            paths.insert(base + ".svg", base + "-inv.svg");
        }
        return paths;
    }();
    return inverted.value(path, path);
}

QStyle* StyleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

void DrawIcon(QStyle* style, QPainter* painter, const QStyleOption& option, const QString& path, const QSize& size,
              const QRect& rect, QStyle::State state)
{
    QStyleOptionButton button;
    button.state = state;
    button.palette = option.palette;
    button.features = QStyleOptionButton::Flat;
    button.icon = QeltoWidgets::SkinIcon(path);
    button.iconSize = size;
    button.rect = rect;
    style->drawControl(QStyle::CE_PushButtonLabel, &button, painter);
}

} // namespace

ContactListDelegate::ContactListDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    qRegisterMetaType<ContactListButtons>("ContactListButtons");
}

void ContactListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStyle* style = StyleOf(option);
    const QWidget* widget = option.widget;
    const bool inverted =
        !(opt.state & QStyle::State_MouseOver) && (opt.state & (QStyle::State_Selected | QStyle::State_HasFocus));
    const int type = index.data(ContactField::kTypeRole).toInt();
    const QStyle::State iconState = option.state & ~QStyle::State_HasFocus;

    if (type == ContactField::kName) {
        const QString name = opt.text;
        opt.text.clear();
        opt.features = QStyleOptionViewItem::WrapText;
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        // The text's rectangle is laid out for a text, as the style's own
        // item drawing does; without one the style gives it no width.
        opt.features |= QStyleOptionViewItem::HasDisplay;
        QString path = index.data(ContactField::kPresenceRole).toString();
        if (inverted)
            path = InvertedPresence(path);
        const QRect icon = FirstIconRect(option.rect);
        DrawIcon(style, painter, option, path, QSize(kIconSize, kIconSize), icon, iconState);
        opt.rect.setLeft(icon.right() + kGap);
        opt.text = name;
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const QString elided = option.fontMetrics.elidedText(name, Qt::ElideRight, text.width());
        style->drawItemText(painter, text, Qt::AlignVCenter, option.palette, true, elided,
                            inverted ? QPalette::HighlightedText : QPalette::Text);
    } else if (IsNumberField(type)) {
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const ContactNumberInfo info = index.data().value<ContactNumberInfo>();
        const QSize size(kIconSize, kIconSize);
        DrawIcon(style, painter, option,
                 IconPath(info.favorite ? "contacts/favorite-inv.svg" : "contacts/favorite.svg"), size,
                 FirstIconRect(option.rect), iconState);
        const QRect second = SecondIconRect(option.rect);
        DrawIcon(style, painter, option,
                 IconPath(info.speedDial ? "contacts/speed-dial-inv.svg" : "contacts/speed-dial.svg"), size, second,
                 iconState);
        opt.state &= ~QStyle::State_HasFocus;
        opt.features = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasDisplay;
        opt.text = info.number;
        opt.rect.setLeft(second.right() + kGap);
        opt.font.setUnderline(true);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(QColor(kLinkColour));
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const QString elided = option.fontMetrics.elidedText(info.number, Qt::ElideRight, text.width());
        style->drawItemText(painter, text, Qt::AlignVCenter, option.palette, true, elided);
        painter->restore();
    } else if (type == ContactField::kMenu) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        DrawIcon(style, painter, option, IconPath("interact-btns/more-hor-min.svg"), QSize(16, 4),
                 MenuGlyphRect(option.rect), opt.state);
    } else {
        QStyleOptionViewItem plain = option;
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
    }
}

bool ContactListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* release = static_cast<QMouseEvent*>(event);
    const int type = index.data(ContactField::kTypeRole).toInt();
    if (IsNumberField(type)) {
        const QString number = index.data().value<ContactNumberInfo>().number;
        const QRect second = SecondIconRect(option.rect);
        const QRect text = number.isEmpty()
                               ? QRect()
                               : QRect(second.right() + kGap, option.rect.top(),
                                       option.fontMetrics.horizontalAdvance(number) + kGap, option.rect.height());
        if (FirstIconRect(option.rect).contains(release->pos()))
            emit pressOnIcon(index, FavoriteButton);
        else if (second.contains(release->pos()))
            emit pressOnIcon(index, SpeedDialButton);
        else if (text.contains(release->pos()) && release->button() == Qt::LeftButton)
            emit makeCall(index);
        else if (text.contains(release->pos()) && release->button() == Qt::RightButton)
            emit pressOnNumber(index);
        return true;
    }
    if (type == ContactField::kMenu) {
        if (release->button() == Qt::LeftButton && MenuGlyphRect(option.rect).contains(release->pos()))
            emit pressOnIcon(index, MenuButton);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
