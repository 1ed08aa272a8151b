#include "testing/qt/ImageCheck.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QWidget>

#include <vector>

namespace QeltoTest {

namespace {

struct SImageRule {
    QString className;
    QString name;
    QString url;
};

// Every "<Class>[name="<name>"]<states> { ... image: url(<url>) ... }" of
// the sheet (the last selector of a rule's list each).
std::vector<SImageRule> ImageRules(const QString& styleSheet)
{
    static const QRegularExpression rule(
        R"re(([A-Za-z_]+)\[name="([^"]+)"\][:a-z-]*\s*\{[^}]*\bimage:\s*url\(([^)]+)\))re");
    std::vector<SImageRule> rules;
    for (auto it = rule.globalMatch(styleSheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        rules.push_back({match.captured(1), match.captured(2), match.captured(3).trimmed()});
    }
    return rules;
}

bool DrawsSomething(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return false;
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

QStringList WidgetsWithoutImage(QWidget& root, const QString& styleSheet)
{
    const std::vector<SImageRule> rules = ImageRules(styleSheet);
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    QStringList faults;
    for (QWidget* widget : widgets) {
        const QString name = widget->property("name").toString();
        const QString label = QString("%1 [%2]").arg(widget->objectName(), name);
        bool styled = false;
        for (const SImageRule& rule : rules) {
            if (name.isEmpty() || rule.name != name || !widget->inherits(rule.className.toLatin1().constData()))
                continue;
            styled = true;
            if (!DrawsSomething(QIcon(rule.url).pixmap(IconSize(*widget))))
                faults << label + ": the style sheet's image " + rule.url + " draws nothing";
        }
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!button)
            continue;
        if (!button->icon().isNull() && !DrawsSomething(button->icon().pixmap(button->iconSize())))
            faults << label + ": its icon draws nothing";
        else if (button->icon().isNull() && !styled && button->text().isEmpty() &&
                 button->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
            faults << label + ": neither a text nor an image";
    }
    return faults;
}

bool ImageDrawsSomething(const QString& path, const QSize& size)
{
    return DrawsSomething(QIcon(path).pixmap(size));
}

} // namespace QeltoTest
