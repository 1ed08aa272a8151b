#pragma once
// The settings dialog's page of screen-pop rules: the rules in a table over
// the screen-pop controller's model, and one rule at a time in an editing
// frame that replaces the table (Add and Edit open it, Back returns). Every
// change goes into the shared model at once through the bridge. The frame
// edits the rule's URL and program path in two holders; the holder of the
// rule's type becomes its "url" when the frame is left and before a save
// (commitScreenPopHolders). Read-only rules have no menu and survive a
// deletion; rules taken from the device-services configuration lock Add
// and Delete. Built without table and frame while screen pops are off
// (697). GUI thread only.
#include "TableFields.h"
#include "TablePageParts.h"

#include <QFrame>
#include <QItemSelection>
#include <QMap>

class CCustomPushButton;
class CheckableMappedTableModel;
class CheckboxHeaderView;
class CLockManager;
class CPushButtonFocus;
class CustomConfigFrame;
class HeaderFrame;
class QScrollArea;
class QTableView;
class ScreenPopDelegate;
class SettingsGroupFrame;

class ScreenPopConfigDialog : public QFrame {
    Q_OBJECT
public:
    ScreenPopConfigDialog(CLockManager* lockManager, QWidget* parent);
    // Unchecks every row, so that no mark stays in the shared model.
    ~ScreenPopConfigDialog() override;

    void setSignInType(int signInType) { m_signInType = signInType; }
    // The first rule without its URL or program, or limited to a KXZ
    // without its name, is told to the agent: false.
    bool isScreenPopDataValid();
    void commitScreenPopHolders();

public slots:
    void showEditMenu(bool bMouseEvent, QPoint point);
    void handlePressOnIcon(bool bMouseEvent, QPoint point, ScreenPopFields field);
    void onTableCheckboxClicked(const QModelIndex& index);
    void onHeaderCheckboxClicked(bool status);

private slots:
    void onAddScreenPopRow();
    void onScreenPopSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onScreenPopRuleNameChanged(const QString& ruleName);
    void onScreenPopTriggerChanged(const QVariant& data);
    void onScreenPopTypeChanged(const QVariant& data);
    void onScreenPopTriggerOnlyChanged(bool checked);
    void onScreenPopDataChanged(const QString& data);
    void onScreenPopDataChanged(const QVariant& data);
    void onScreenPopDataChanged(bool data);
    void onScreenPopEditFrameBackButtonClick();
    void onRemoveScreenPopRow();
    void onRemoveScreenPopDialogClosed(int result);
    void onEditScreenPopRow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void setUpTable();
    // ScreenPopEditFrame.cpp: the editing frame and what it shows.
    void createScreenPopEditFrame();
    void loadScreenPopEditFrame(int row);
    void updateScreenPopThirdPartyCompleteEnabledState();
    void writeFrameValue(QObject* sender, const QVariant& data);
    CustomConfigFrame* frame(const char* suffix) const;
    void setEditingHeader(const QString& ruleName);

    int columnOf(ScreenPopFields field) const;
    QVariant rawValue(int row, const char* key) const;
    void commitScreenPopHolder(int row);
    void copyUrlToHolders();
    void onScreenPopChanged();
    void updateDeleteButtonState(bool disable);
    bool underDeviceServicesLock() const;
    void applyLocks();

    QMap<int, int> m_columnFields;
    QMap<QString, int> m_frameFields;
    CLockManager* m_lockManager;
    CheckableMappedTableModel* m_model = nullptr;
    int m_signInType = -1;
    int m_editedRow = -1;
    bool m_loading = false;

    QFrame* m_tableFrame = nullptr;
    CPushButtonFocus* m_addButton = nullptr;
    CCustomPushButton* m_deleteButton = nullptr;
    QTableView* m_table = nullptr;
    CheckboxHeaderView* m_header = nullptr;
    ScreenPopDelegate* m_delegate = nullptr;
    QScrollArea* m_editArea = nullptr;
    QWidget* m_editContents = nullptr;
    SettingsGroupFrame* m_editGroup = nullptr;
    HeaderFrame* m_editHeader = nullptr;
    TablePage::RowMenu m_menu{};
};
