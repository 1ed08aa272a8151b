#pragma once
// The hosts whose SSL errors the embedded browser ignores for this run of
// the program: in memory only, each stored in lower case, in the order
// added. One object for the whole application, shared by every browser tab.
// GUI thread only (no lock).
#include <QObject>
#include <QStringList>

class CPolicyManager : public QObject {
    Q_OBJECT
public:
    explicit CPolicyManager(QObject* parent = nullptr) : QObject(parent) {}

    const QStringList& ignoredSslErrors() const { return m_ignoredSslErrors; }

    void addIgnoredHost(const QString& host) { m_ignoredSslErrors.append(host.toLower()); }
    bool isIgnoredHost(const QString& host) const { return m_ignoredSslErrors.contains(host.toLower()); }

private:
    QStringList m_ignoredSslErrors;
};
