#pragma once
// The view of one browser tab. Its context menu is the page's standard one
// with state icons on Back, Forward and Reload, and without the actions that
// save, download, open new windows or show the source.
#include <QWebEngineView>

class QMenu;

class WebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent);

    // The trimmed standard menu of the page, owned by the caller.
    QMenu* createContextMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
