// The additional trusted certificates: an editable list over the table
// "CERTIFICATES".
#include "agent/control/ControlLayerDatabase.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "core/base/Errors.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr int kCertificateError = 3;
constexpr int kCertificateInfo = 6;
constexpr const char* kCertificateTable = "CERTIFICATES";

} // namespace

void WEQAControlLayer::loadCertificates()
{
    WEQ_TRACE().SetLevel(kCertificateInfo) << "Load Certificates started";
    QSqlQuery query(ControlLayerDatabase::getDBConnection());
    query.setForwardOnly(true);
    if (!query.exec(QString("SELECT * FROM %1;").arg(kCertificateTable))) {
        const QString text = query.lastError().text();
        WEQ_TRACE().SetLevel(kCertificateError) << "Select failed on Certificates: " << text;
        throw control_error(text.toStdString());
    }
    QList<MappedRecord> records;
    while (query.next())
        records.append({{"name", query.value(0)}, {"cert", query.value(1)}});
    m_pCertificatesModel->setRecords(records);
    WEQ_TRACE().SetLevel(kCertificateInfo) << "Load Certificates finished";
}

void WEQAControlLayer::saveCertificates()
{
    WEQ_TRACE().SetLevel(kCertificateInfo) << "Save Certificates stared";
    const QList<MappedRecord>& records = m_pCertificatesModel->records();
    ControlLayerDatabase::replaceTableInDB(
        kCertificateTable, {"name", "cert"}, records,
        "Failed to save sertificates to DB: ", "Failed to save some certificates to DB");
    m_pCertificatesModel->setRecords(records);
    WEQ_TRACE().SetLevel(kCertificateInfo) << "Save Certificates finished";
}

bool WEQAControlLayer::saveCertificatesIfChanged()
{
    if (!m_pCertificatesModel->isModified()) {
        WEQ_TRACE().SetLevel(kCertificateInfo) << "Model hasn't been changed, nothing to save to database";
        return false;
    }
    saveCertificates();
    return true;
}

void WEQAControlLayer::addCertificate(const MappedRecord& record)
{
    WEQ_TRACE() << "Enter";
    m_pCertificatesModel->addRecord(record);
}

void WEQAControlLayer::removeCertificate(int row)
{
    WEQ_TRACE() << "Enter";
    if (row < 0 || row >= m_pCertificatesModel->rowCount()) {
        WEQ_TRACE().SetLevel(kCertificateError)
            << "Index is bigger than model size, index = " << row << ", size = " << m_pCertificatesModel->rowCount();
        throw control_error("Invalid index");
    }
    m_pCertificatesModel->removeRecord(row);
}

void WEQAControlLayer::clearThirdPartyCertificates()
{
    WEQ_TRACE() << "Enter";
    m_pCertificatesModel->clear();
}

CertificatesListModel* WEQAControlLayer::getCertificatesListModel()
{
    return m_pCertificatesModel.get();
}

void WEQAControlLayer::setCertificatesListModelMapping(const QMap<int, int>& mapping)
{
    WEQ_TRACE() << "Enter";
    m_pCertificatesModel->setModelMapping(mapping);
}
