#pragma once
// The recorded greeting files, for the greeting editor: the selected file's
// name beside the label (a click on it opens the list like the arrow
// button), and a collapsible list of the files with add and remove buttons.
// A file is renamed in place (a double-click, or "Rename" of the context
// menu); the frame only relays: the page renames, adds and deletes. It holds
// no setting. The list's model comes from outside (`setModel`).
#include "LabelledConfigFrame.h"

#include <QItemSelection>

class CToolButtonFocus;
class QAbstractItemModel;
class QListView;
class RecordDelegate;

class RecordListFrame : public LabelledConfigFrame {
    Q_OBJECT
public:
    explicit RecordListFrame(QWidget* parent = nullptr);
    // The list and its editor go before the frame's own signals do.
    ~RecordListFrame() override;

    // Replaces the model; the list's signals are connected once for it.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const;
    QModelIndex currentIndex() const;
    void setCurrentIndex(const QModelIndex& index);
    void clearSelection();

signals:
    void addButtonClicked();
    void deleteButtonClicked();
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    // The name typed for the file at the index (without its extension).
    void fileRenamed(const QModelIndex& index, const QVariant& data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onMoreToolButtonClicked(bool checked);
    void showContextMenu(const QPoint& position);
    void onGreetingsFileDoubleClicked(const QModelIndex& index);

private:
    QLabel* m_pResultLabel;
    CToolButtonFocus* m_pMoreToolButton;
    QFrame* m_pMoreFrame;
    QListView* m_pRecordListView;
    CToolButtonFocus* m_pAddToolButton;
    CToolButtonFocus* m_pRemoveToolButton;
    RecordDelegate* m_delegate;
};
