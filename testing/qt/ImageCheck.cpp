/*
 * Finds widgets whose images come out blank. The style sheet is first reduced to a flat list of
 * class, name and image; each widget is then held against that list, and buttons are also checked
 * for their own icon. An image is judged by rendering it at the widget's icon size and looking for
 * a pixel that is not fully transparent.
 */
#include "testing/qt/ImageCheck.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace QeltoTest {

namespace {

struct SImageRule {
    QString className;
    QString name;
    QString url;
};

// The image of every rule whose selector's last part names a class and a
// "name" ("<Class>[name="<name>"]<states>"), for each selector of its list.
std::vector<SImageRule> ImageRules(const QString& styleSheet)
{
    static const QRegularExpression rule(R"re(([^{}]+)\{([^}]*)\})re");
    static const QRegularExpression image(R"re(\bimage:\s*url\(([^)]+)\))re");
    // Anchored at the selector's end, so only the last part counts: QFrame
    // QPushButton[name="mute"]:hover gives the class QPushButton and the name mute. The state is
    // dropped, so the images of all states are checked alike.
    static const QRegularExpression named(R"re(([A-Za-z_]+)\[name="([^"]+)"\][:a-z-]*\s*$)re");
    std::vector<SImageRule> rules;
    for (auto it = rule.globalMatch(styleSheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QRegularExpressionMatch url = image.match(match.captured(2));
        if (!url.hasMatch())
            continue;
        // Selectors that share one block each get an entry with the same image.
        for (const QString& selector : match.captured(1).split(',')) {
            const QRegularExpressionMatch name = named.match(selector.trimmed());
            if (name.hasMatch())
                rules.push_back({name.captured(1), name.captured(2), url.captured(1).trimmed()});
        }
    }
    return rules;
}

bool DrawsSomething(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return false;
    // With a 32-bit alpha format the test below works for any source image. A single pixel with
    // alpha 1 is enough to pass.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

QSize IconSize(const QWidget& widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->iconSize();
    return QSize(16, 16);
}

} // namespace

std::string WidgetsWithoutImage(QWidget& root, const QString& styleSheet)
{
    const std::vector<SImageRule> rules = ImageRules(styleSheet);
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    // findChildren leaves out the widget it is called on, so the root is added by hand.
    widgets.prepend(&root);
    QStringList faults;
    for (QWidget* widget : widgets) {
        const QString name = widget->property("name").toString();
        const QString label = QString("%1 [%2]").arg(widget->objectName(), name);
        bool styled = false;
        for (const SImageRule& rule : rules) {
            // Asking inherits rather than comparing class names lets a rule for a base class reach
            // its subclasses, as type selectors in Qt style sheets do.
            if (name.isEmpty() || rule.name != name || !widget->inherits(rule.className.toLatin1().constData()))
                continue;
            // Set before the image is tested, so a blank style sheet image is reported once and
            // not again below as a button without an image.
            styled = true;
            if (!DrawsSomething(QIcon(rule.url).pixmap(IconSize(*widget))))
                faults << label + ": the style sheet's image " + rule.url + " draws nothing";
        }
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!button)
            continue;
        // A null icon is no fault by itself. It becomes one only for a named button that no image
        // rule matched and that has neither text nor direct child widgets.
        if (!button->icon().isNull() && !DrawsSomething(button->icon().pixmap(button->iconSize())))
            faults << label + ": its icon draws nothing";
        else if (!name.isEmpty() && button->icon().isNull() && !styled && button->text().isEmpty() &&
                 button->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
            faults << label + ": neither a text nor an image";
    }
    return faults.join('\n').toStdString();
}

bool ImageDrawsSomething(const QString& path, const QSize& size)
{
    // A file that cannot be loaded yields a null pixmap, so it counts as drawing nothing.
    return DrawsSomething(QIcon(path).pixmap(size));
}

} // namespace QeltoTest
