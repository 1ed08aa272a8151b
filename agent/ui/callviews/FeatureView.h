#pragma once
// FeatureView: one feature button, bound to a FeatureModel of the control
// layer: its lamp, label, visibility and lock follow the model. A click
// either reports the feature ready at once (featureReady) or first asks, in
// the button's place, for each required attribute the model does not fill
// by itself (FeatureAttributeView pages, the first missing one on screen).
// Values entered are handed to the model and never traced. GUI thread only.
#include <QPointer>
#include <QWidget>

class FeatureModel;
class FeatureAttributeView;
class QStackedLayout;
class QToolButton;

class FeatureView : public QWidget {
    Q_OBJECT
public:
    explicit FeatureView(QWidget* parent = nullptr);

    void setModel(FeatureModel* model);
    QWidget* lastTabWidget() const { return m_lastTabWidget; }
    QToolButton* button() const { return m_button; }

signals:
    void clicked();
    void featureReady();
    void checkLockState(const QString& displayName, bool enabled = true);
    void focusProxyChanged();

public slots:
    void onStateChanged(int state);
    void onDisplayNameChanged(const QString& displayName);
    void onAnotherFeatureButtonClicked();
    void onUpdateLockState(bool enabled);
    void onVisibilityChanged(bool visible, int state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onFeatureButtonClicked();
    void onAttributeAccepted(const QString& value);
    void onModelDestroyed();
    void removeFeatureAttributeViews();
    void setBlockUserActionAgentStateChangeDuringRecovery(bool bSetBlocked);

private:
    void showLamp(int state);
    void showEmptyLook();
    void showPage(FeatureAttributeView* page);
    void backToButton();
    bool blockedDuringRecovery() const;

    QPointer<FeatureModel> m_model;
    QStackedLayout* m_layout;
    QToolButton* m_button;
    QWidget* m_lastTabWidget;
    bool m_blocked = false;
};
