#pragma once
// A caller of the message boxes: counts the answers its slots receive, and
// can ask for another network message from inside the box's close.
#include <QObject>
#include <QString>

#include <vector>

class BoxReceiver : public QObject {
    Q_OBJECT
public:
    std::vector<int> finished;
    std::vector<int> choices;
    int accepted = 0;
    int rejected = 0;

public slots:
    void onFinished(int result) { finished.push_back(result); }
    void onChoice(int choice) { choices.push_back(choice); }
    void onAccepted() { ++accepted; }
    void onRejected() { ++rejected; }
    void reshow() { emit showNetworkMessage(QStringLiteral("again"), QStringLiteral("Again"), 1, "1reshow()"); }

signals:
    void showNetworkMessage(const QString& message, const QString& header, int flags, const char* closeFunction);
};
