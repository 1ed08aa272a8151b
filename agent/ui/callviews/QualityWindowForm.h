#pragma once
// The widget tree of the media quality window: the level digit and word,
// the microphone and speaker bars, twelve quality figures and eight call
// details, each caption and value a label found by its object name.
#include <QList>
#include <QPair>

class QFrame;
class QLabel;
class QProgressBar;
class QScrollArea;
class QWidget;

struct QualityWindowForm {
    void setupUi(QFrame* window);

    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QLabel* audioQualityLabel = nullptr;
    QLabel* gradeLabel = nullptr;
    QProgressBar* inVolumeProgr = nullptr;
    QProgressBar* outVolumeProgr = nullptr;
    QLabel* headerQualityLabel = nullptr;
    QLabel* headerCallDetailsLabel = nullptr;
    // Caption and value of every row, in row order.
    QList<QPair<QLabel*, QLabel*>> qualityRows;
    QList<QPair<QLabel*, QLabel*>> detailRows;

    QLabel* destAddrLabel = nullptr;
    QLabel* TxCodecLabel = nullptr;
    QLabel* RxCodecLabel = nullptr;
    QLabel* encriptionLabel = nullptr;
    QLabel* packetLossLabel = nullptr;
    QLabel* jitterBufferLabel = nullptr;
    QLabel* perceivedDelayLabel = nullptr;
    QLabel* pingDelayLabel = nullptr;
    QLabel* bytesSentLabel = nullptr;
    QLabel* bytesReceivedLabel = nullptr;
    QLabel* QoSDSCPLabel = nullptr;
    QLabel* QoS802pTagLabel = nullptr;
};
