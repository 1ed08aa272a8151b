#pragma once
// The question over a browser tab whether the SSL errors of some hosts are
// to be ignored for this session. The tab asks a registered prompt for it;
// the prompt builds the question widget (a child of the tab, copying the
// map of host to error texts) and shows it; the question emits clickedYes
// or clickedNo. With no prompt registered nothing is asked and the errors
// stay refused.
#include <QMap>
#include <QString>
#include <QWidget>

class SSLErrorQuestion : public QWidget {
    Q_OBJECT
public:
    SSLErrorQuestion(QWidget* parent, const QMap<QString, QString>& hosts) : QWidget(parent), m_hosts(hosts) {}

    // The hosts asked about, with their error texts.
    const QMap<QString, QString>& hosts() const { return m_hosts; }

signals:
    void clickedYes();
    void clickedNo();

private:
    QMap<QString, QString> m_hosts;
};

class ISSLErrorPrompt {
public:
    virtual ~ISSLErrorPrompt() = default;
    // A new, shown question over the parent, or null when it cannot ask.
    virtual SSLErrorQuestion* ask(QWidget* parent, const QMap<QString, QString>& hosts) = 0;
};
