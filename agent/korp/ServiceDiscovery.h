#pragma once
// DNSSDLibraryAdaptor: DNS service discovery of the device-services server
// over udns. A PTR query for "_qelto-ep-config._tcp.<domain>" lists the
// service instances (kept sorted); an SRV and a TXT query for each instance
// follow. The stages report through KORPSDQueryReceivingCompleted (type,
// count): 1 the SRV series, 2 the TXT series, 0 the whole discovery (count:
// the PTR names), 5 a resolver failure (-1).
//
// Threads: DNSPTRQuery blocks and runs on a worker thread; the SRV and TXT
// series run on the instance's thread (the GUI thread), where the PTR
// stage's report is queued. The lists are written before the signal that
// hands them over and read on the instance's thread.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

struct DNSSDSrvRecord {
    int priority = 0;
    int weight = 0;
    int port = 0;
    QString target;
    QString queryName;
    QString canonicalName;
    unsigned int ttl = 0;
};

struct DNSSDTxtRecord {
    int length = 0;
    QString text;
    QString queryName;
    QString canonicalName;
    unsigned int ttl = 0;
};

class DNSSDLibraryAdaptor : public QObject {
    Q_OBJECT
public:
    enum QueryType { kPtr = 0, kSrv = 1, kTxt = 2, kCritical = 5 };

    static DNSSDLibraryAdaptor* Instance();
    static void Destroy();
    // The DNS server asked instead of the system's ("address:port"; empty:
    // the system's resolver configuration).
    // Test seam: the system's resolver unless set; agent_korp_tests and
    // agent_managers_tests point it at their own DNS server.
    static void SetNameServer(const QString& server);

    void SetObserver(QObject* observer);
    // Runs the PTR stage for the domain; returns when it is over.
    void DNSPTRQuery(const QString& domain);
    // Runs one query of the type (kSrv or kTxt) for every PTR name.
    void DNSQuery(int type);
    QStringList GetPTRRecords() const { return m_ptr; }
    QVector<DNSSDSrvRecord> GetSRVRecords() const { return m_srv; }
    QVector<DNSSDTxtRecord> GetTXTRecords() const { return m_txt; }

signals:
    void KORPSDPTRQueryReceivingCompleted(int nSize);
    void KORPSDQueryReceivingCompleted(int nType, int nSize);

public slots:
    void onKORPSDPTRQueryReceivingCompleted(int nSize);

private:
    DNSSDLibraryAdaptor();
    struct Answers;
    friend struct Answers;

    QObject* m_observer = nullptr;
    QStringList m_ptr;
    QVector<DNSSDSrvRecord> m_srv;
    QVector<DNSSDTxtRecord> m_txt;
    int m_srvAnswered = 0;
    int m_txtAnswered = 0;
};
