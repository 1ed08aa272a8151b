#pragma once
// FeatureButtonsDialog: the station's administered features as up to
// twenty-four lamp buttons (FeatureView), in two columns of twelve while
// the window is wider than 320 pixels and one column otherwise. A ready
// feature leaves as featureInvoke(index); each button is enabled only while
// the lock manager does not list "FeatureButton_" + its label. GUI thread
// only.
#include "agent/control/FeatureModel.h"
#include "agent/widgets/CustomFrame.h"

class CLockManager;
class FeatureView;
class QGridLayout;
class QScrollArea;
class QSignalMapper;

class FeatureButtonsDialog : public CCustomFrame {
    Q_OBJECT
public:
    static constexpr int kViewCount = 24;

    FeatureButtonsDialog(CLockManager* lockManager, const FeatureModelList& models, QWidget* parent = nullptr);

    // Fits the window to its buttons: 320 wide in one column, else 640.
    void adjustWindowSize();
    bool twoColumns() const { return m_twoColumns; }
    FeatureView* view(int index) const { return m_views[index]; }

signals:
    void featureButtonClicked();
    void featureInvoke(int featureIndex);
    void relayBlockUserActionAgentStateChangeDuringRecovery(bool bSetBlocked);

private slots:
    void onFeatureReady(int featureIndex);
    void onCheckFeatureLockState(const QString& displayName, bool enabled = true);
    void setupTabOrder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    void setupUIWidgets(const FeatureModelList& models);
    void placeViews();

    QScrollArea* m_pFeatureButtonsArea = nullptr;
    QGridLayout* m_pGridLayout = nullptr;
    FeatureView* m_views[kViewCount] = {};
    QSignalMapper* m_mapper = nullptr;
    bool m_twoColumns = true;
    CLockManager* m_lockManager;
};
