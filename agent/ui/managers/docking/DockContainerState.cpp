// Writing and reading a container's part of the saved dock state.
#include "DockAreaWidget.h"
#include "DockContainerWidget.h"
#include "DockManager.h"
#include "DockSplitter.h"
#include "DockWidget.h"
#include "DockWidgetTitleBar.h"
#include "FloatingDockContainer.h"

#include <QGridLayout>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

QString toHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

QByteArray fromHex(QStringView text)
{
    return QByteArray::fromHex(text.toLatin1());
}

} // namespace

void CDockContainerWidget::saveState(QXmlStreamWriter& stream) const
{
    stream.writeStartElement("DockContainerWidget");
    stream.writeAttribute("Floating", m_floating ? "1" : "0");
    if (m_floating) {
        if (CFloatingDockContainer* window = floatingWidget())
            stream.writeTextElement("Geometry", toHex(window->saveGeometry()));
    } else if (QWidget* mainWindow = mainWindowOf(this)) {
        stream.writeAttribute("Geometry", toHex(mainWindow->saveGeometry()));
    }
    saveNode(stream, m_root);
    stream.writeEndElement();
}

void CDockContainerWidget::saveNode(QXmlStreamWriter& stream, QWidget* widget) const
{
    if (auto* area = qobject_cast<CDockAreaWidget*>(widget)) {
        area->saveState(stream);
        return;
    }
    auto* splitter = qobject_cast<QSplitter*>(widget);
    if (!splitter)
        return;
    stream.writeStartElement("Splitter");
    stream.writeAttribute("Orientation", QString::number(splitter->orientation() == Qt::Horizontal ? 1 : 2));
    stream.writeAttribute("Count", QString::number(splitter->count()));
    for (int i = 0; i < splitter->count(); ++i)
        saveNode(stream, splitter->widget(i));
    QString sizes;
    for (int size : splitter->sizes())
        sizes += QString::number(size) + ' ';
    stream.writeTextElement("Sizes", sizes);
    stream.writeEndElement();
}

bool CDockContainerWidget::restoreState(QXmlStreamReader& stream, bool testing)
{
    bool ok = false;
    const bool floating = stream.attributes().value("Floating").toInt(&ok) != 0 && ok;
    if (!testing)
        m_areas.clear();
    if (floating) {
        if (!stream.readNextStartElement() || stream.name() != QLatin1String("Geometry"))
            return false;
        const QByteArray geometry = fromHex(stream.readElementText());
        if (geometry.isEmpty())
            return false;
        if (!testing) {
            if (CFloatingDockContainer* window = floatingWidget())
                window->restoreGeometry(geometry);
        }
    } else {
        const QByteArray geometry = fromHex(stream.attributes().value("Geometry"));
        QWidget* mainWindow = mainWindowOf(this);
        if (!geometry.isEmpty() && !testing && mainWindow)
            mainWindow->restoreGeometry(geometry);
    }
    QList<QWidget*> nodes;
    while (stream.readNextStartElement()) {
        QWidget* node = nullptr;
        bool result = true;
        if (stream.name() == QLatin1String("Splitter"))
            result = restoreSplitter(stream, node, testing);
        else if (stream.name() == QLatin1String("DockAreaWidget"))
            result = restoreDockArea(stream, node, testing);
        else
            stream.skipCurrentElement();
        if (!result)
            return false;
        if (node)
            nodes.append(node);
    }
    if (testing || stream.hasError())
        return !stream.hasError();
    auto* root = nodes.size() == 1 ? qobject_cast<CDockSplitter*>(nodes.first()) : nullptr;
    if (!root) {
        // The root is always a splitter: other nodes are wrapped in one.
        root = newDockSplitter(Qt::Horizontal);
        for (QWidget* node : nodes)
            root->addWidget(node);
    }
    CDockSplitter* old = m_root;
    setRoot(root);
    old->hide();
    old->deleteLater();
    return true;
}

bool CDockContainerWidget::restoreSplitter(QXmlStreamReader& stream, QWidget*& node, bool testing)
{
    bool orientationOk = false;
    bool countOk = false;
    const int orientation = stream.attributes().value("Orientation").toInt(&orientationOk);
    const int count = stream.attributes().value("Count").toInt(&countOk);
    if (!orientationOk || !countOk)
        return false;
    CDockSplitter* splitter = testing ? nullptr : newDockSplitter(orientation == 1 ? Qt::Horizontal : Qt::Vertical);
    bool visible = false;
    QList<int> sizes;
    while (stream.readNextStartElement()) {
        QWidget* child = nullptr;
        bool result = true;
        if (stream.name() == QLatin1String("Splitter")) {
            result = restoreSplitter(stream, child, testing);
        } else if (stream.name() == QLatin1String("DockAreaWidget")) {
            result = restoreDockArea(stream, child, testing);
        } else if (stream.name() == QLatin1String("Sizes")) {
            static const QRegularExpression space("\\s+");
            const QStringList items = stream.readElementText().trimmed().split(space, Qt::SkipEmptyParts);
            for (const QString& item : items) {
                bool ok = false;
                const int size = item.toInt(&ok);
                if (!ok)
                    break;
                sizes.append(size);
            }
        } else {
            stream.skipCurrentElement();
        }
        if (!result) {
            delete splitter;
            return false;
        }
        if (splitter && child) {
            splitter->addWidget(child);
            visible = visible || child->isVisibleTo(splitter);
        }
    }
    if (sizes.size() != count || stream.hasError()) {
        delete splitter;
        return false;
    }
    if (!splitter)
        return true;
    if (splitter->count() == 0) {
        delete splitter;
        return true;
    }
    splitter->setSizes(sizes);
    splitter->setVisible(visible);
    node = splitter;
    return true;
}

bool CDockContainerWidget::restoreDockArea(QXmlStreamReader& stream, QWidget*& node, bool testing)
{
    bool ok = false;
    const int currentIndex = stream.attributes().value("CurrentIndex").toInt(&ok);
    if (!ok)
        return false;
    CDockAreaWidget* area = testing ? nullptr : new CDockAreaWidget(m_manager, this);
    while (stream.readNextStartElement()) {
        if (stream.name() != QLatin1String("DockWidget")) {
            stream.skipCurrentElement();
            continue;
        }
        const QString name = stream.attributes().value("ObjectName").toString();
        bool closedOk = false;
        const bool closed = stream.attributes().value("Closed").toInt(&closedOk) != 0;
        stream.skipCurrentElement();
        if (name.isEmpty() || !closedOk) {
            delete area;
            return false;
        }
        CDockWidget* dockWidget = m_manager->findDockWidget(name);
        if (!dockWidget || !area)
            continue;
        area->addDockWidget(dockWidget);
        area->setObjectName("DockContainerWidgetPrivate");
        if (m_floating)
            dockWidget->setFloatingWidget(floatingWidget());
        area->hide();
        dockWidget->setToggleViewChecked(!closed);
        dockWidget->setProperty("closed", closed);
        dockWidget->setProperty("dirty", false);
    }
    if (!area)
        return true;
    if (area->count() == 0) {
        delete area;
        return true;
    }
    area->setProperty("currentIndex", currentIndex);
    m_areas.append(area);
    node = area;
    return true;
}
