#pragma once
// The settings dialog's page of reason codes: the codes of one type (0
// auxiliary, 1 sign-out, 2 call work) in a table over the control layer's
// reason-code model, through a sort and filter proxy of its own. Every
// edit goes into the shared model at once through the bridge; the dialog
// saves or reloads the model. Add appends the next free code; Edit opens
// the code's and the description's editors; Delete asks and removes the
// checked rows, else the selected ones (the control layer keeps what may
// not be removed); the Delete button stays off for what may not go. GUI
// thread only.
#include "TableFields.h"
#include "TablePageParts.h"

#include <QFrame>
#include <QItemSelection>
#include <QMap>

class CCustomPushButton;
class CheckboxHeaderView;
class CLockManager;
class CPushButtonFocus;
class QLabel;
class QTableView;
class ReasonCodeDelegate;
class ReasonCodesSortProxyModel;
class ReasonCodesTableModel;

class ReasonCodesConfigDialog : public QFrame {
    Q_OBJECT
public:
    ReasonCodesConfigDialog(CLockManager* lockManager, QWidget* parent);
    // Unchecks every row shown, so that no mark stays in the shared model.
    ~ReasonCodesConfigDialog() override;

    // Shows the codes of the type; another value throws std::runtime_error
    // and changes nothing. With the local configuration's sign-in type (3)
    // every code becomes removable and editable.
    void setReasonCodeType(int type);
    void setSignInType(int signInType);

signals:
    void reasonCodesUpdateModelData();

public slots:
    void handlePressOnIcon(bool bMouseEvent, QPoint point, ReasonCodesFields field);
    void showEditMenu(bool bMouseEvent, QPoint point);
    void onHeaderCheckboxClicked(bool status);
    void onTableCheckboxClicked(const QModelIndex& index);

private slots:
    void onAddReasonCode();
    void onEditReasonCode();
    void onRemoveReasonCode();
    void onRemoveReasonCodeDialogClosed(int result);
    void onReasonCodesUpdateModelData(const QModelIndex& index, const QVariant& data);
    void onReasonCodesSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void setUpTable();
    int columnOf(ReasonCodesFields field) const;
    int rowFlags(int proxyRow) const;
    void onReasonCodeChanged();
    void updateDeleteButtonState(bool disable);

    QMap<int, int> m_columnFields;
    CLockManager* m_lockManager;
    ReasonCodesTableModel* m_model = nullptr;
    ReasonCodesSortProxyModel* m_proxy = nullptr;
    int m_type = 0;
    int m_signInType = -1;
    bool m_editing = false;

    QLabel* m_title = nullptr;
    CPushButtonFocus* m_addButton = nullptr;
    CCustomPushButton* m_deleteButton = nullptr;
    QTableView* m_table = nullptr;
    CheckboxHeaderView* m_header = nullptr;
    ReasonCodeDelegate* m_delegate = nullptr;
    TablePage::RowMenu m_menu{};
};
