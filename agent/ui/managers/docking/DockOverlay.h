// The drop overlays shown while a floating window is dragged: one over the
// container under the cursor, one over the dock area under it, each with a
// cross of indicators for the sides a drop may take.
#pragma once

#include "DockTypes.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QRect>

class QGridLayout;
class CDockOverlayCross;

class CDockOverlay : public QFrame {
    Q_OBJECT
public:
    enum eMode { AreaOverlay = 0, ContainerOverlay = 1 };

    CDockOverlay(QWidget* parent, eMode mode);
    ~CDockOverlay() override;

    // Covers `target` and returns the side under the cursor.
    DockWidgetArea showOverlay(QWidget* target);
    void hideOverlay();
    void setAllowedAreas(DockWidgetAreas areas);
    DockWidgetAreas allowedAreas() const { return m_allowed; }
    DockWidgetArea dropAreaUnderCursor() const;
    QRect dropPreviewRect() const { return m_previewRect; }
    void setDropPreviewEnabled(bool enabled);
    eMode mode() const { return m_mode; }
    CDockOverlayCross* cross() const { return m_cross; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    DockWidgetAreas m_allowed;
    CDockOverlayCross* m_cross;
    QPointer<QWidget> m_target;
    QRect m_targetRect;
    DockWidgetArea m_lastArea = NoArea;
    bool m_previewEnabled = true;
    eMode m_mode;
    QRect m_previewRect;
};

class CDockOverlayCross : public QWidget {
    Q_OBJECT
public:
    explicit CDockOverlayCross(CDockOverlay* overlay);
    ~CDockOverlayCross() override;

    void setIndicators(const QHash<DockWidgetArea, QWidget*>& indicators);
    void resetIndicators();
    DockWidgetArea areaUnderCursor() const;
    void alignToOverlay();
    QWidget* indicator(DockWidgetArea side) const { return m_indicators.value(side); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    CDockOverlay::eMode m_mode;
    CDockOverlay* m_overlay;
    QHash<DockWidgetArea, QWidget*> m_indicators;
    QGridLayout* m_grid;
};
