#pragma once
// The media quality window: the current call's quality level, speech
// levels and twelve quality figures (UpdateQuality, from the monitor's
// UpdateUI) beside eight contact-centre details of one call session
// (UpdateCallDetails). A context menu copies everything shown as plain
// text. GUI thread only.
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/callviews/MediaQualityReport.h"
#include "agent/widgets/CustomFrame.h"

#include <memory>

struct QualityWindowForm;

class QualityWindow : public CCustomFrame {
    Q_OBJECT
public:
    explicit QualityWindow(QWidget* parent = nullptr);
    ~QualityWindow() override;

    void UpdateCallDetails(const SessionDetails& session);
    void UpdateAccessibleName();
    // What onCopyToClipBoard puts on the clipboard.
    QString shownText() const;

signals:
    void finished();

public slots:
    void SetInputLevelTracing(bool isMicMuted);
    void onCopyToClipBoard();
    void UpdateQuality(MediaQualityReport report);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<QualityWindowForm> ui;
    bool m_micMuted = false;
};
