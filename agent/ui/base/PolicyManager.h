#pragma once
// The SSL errors that the embedded browser may ignore; empty when built.
#include <QObject>
#include <QStringList>

class CPolicyManager : public QObject {
    Q_OBJECT
public:
    explicit CPolicyManager(QObject* parent = nullptr) : QObject(parent) {}

    const QStringList& ignoredSslErrors() const { return m_ignoredSslErrors; }

private:
    QStringList m_ignoredSslErrors;
};
