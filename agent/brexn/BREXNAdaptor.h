#pragma once
// The bridge's front of the control-manager accessor: it checks that an
// accessor is set, forwards each operation to it (3 "Invalid BREXN
// Accessor" without one) and connects the accessor's results to the
// bridge's observer. GUI thread.
#include "agent/bridge/application/ConfigServerClients.h"

namespace Brexn {

class IBREXNAccessor;

class BREXNAdaptor : public QObject, public ::BREXNAdaptor {
    Q_OBJECT
public:
    // The accessor must be this library's (IBREXNAccessor); its Setup runs
    // with the folder. 3 without one, 4 without an observer, Setup's code,
    // 9 when a connection failed.
    int Init(::BREXNAccessor* accessor, IConfigSrvAdaptorObserver* observer, const QString& folder) override;
    int SetServerAddress(const QString& url) override;
    int SetLoginParameters(const QString& user, const QString& password) override;
    int SetAuthenticationMode(int mode) override;
    int DownloadConfiguration() override;
    int UploadConfiguration() override;
    int CompleteProcessingDownloadedFiles() override;
    void MakeIgnoredSSLError() override;
    void TrustPresentedCertificate() override;
    int readPRVAugments() override;
    // The code's text; "Invalid BREXN Accessor" for any code without an
    // accessor.
    QString ConvertErrorCode(int code) const;

private:
    IBREXNAccessor* m_accessor = nullptr;
};

} // namespace Brexn
