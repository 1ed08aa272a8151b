/*
 * Builds the page's standard context menu anew for each request and adapts it, so that the icons
 * match what the page can do at that moment. The menu event then opens the result at the pointer.
 */
#include "agent/ui/dialogs/webengine/WebView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

void SetStateIcon(QAction* action, const char* name)
{
    if (!action)
        return;
    const QString base = QStringLiteral(":/Icons/Resources/skins/default/icons/browser/") + QLatin1String(name);
    // A disabled action gets the "-d" picture: with nothing to go back to, "ArrowLeft" becomes
    // "ArrowLeft-d.svg".
    action->setIcon(QIcon(action->isEnabled() ? base + ".svg" : base + "-d.svg"));
}

} // namespace

WebView::WebView(QWidget* parent) : QWebEngineView(parent)
{
    setProperty("name", "View");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QMenu* WebView::createContextMenu()
{
    QMenu* menu = page()->createStandardContextMenu();
    SetStateIcon(page()->action(QWebEnginePage::Back), "ArrowLeft");
    SetStateIcon(page()->action(QWebEnginePage::Forward), "ArrowRight");
    SetStateIcon(page()->action(QWebEnginePage::Reload), "Refresh");
    for (QWebEnginePage::WebAction removed :
         {QWebEnginePage::DownloadImageToDisk, QWebEnginePage::DownloadLinkToDisk, QWebEnginePage::OpenLinkInNewTab,
          QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::SavePage, QWebEnginePage::ViewSource})
        menu->removeAction(page()->action(removed));
    return menu;
}

void WebView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    // popup() returns while the menu is still open, so the menu has to delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
