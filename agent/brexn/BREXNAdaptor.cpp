#include "agent/brexn/BREXNAdaptor.h"

#include "agent/brexn/BREXNAccessor.h"
#include "agent/brexn/BrexnErrors.h"
#include "agent/main/logger/trace/Trace.h"

namespace Brexn {

int BREXNAdaptor::Init(::BREXNAccessor* accessor, IConfigSrvAdaptorObserver* observer, const QString& folder)
{
    WEQ_TRACE() << "Enter";
    if (m_accessor)
        QObject::disconnect(m_accessor, nullptr, nullptr, nullptr);
    m_accessor = nullptr;
    auto* own = dynamic_cast<IBREXNAccessor*>(accessor);
    if (!own)
        return kInvalidAccessor;
    if (!observer)
        return kInvalidCallBack;
    if (const int code = own->Setup(folder))
        return code;
    m_accessor = own;
    const std::pair<const char*, const char*> wires[] = {
        {SIGNAL(onProgress(int, int)), SLOT(onIterationProgress(int, int))},
        {SIGNAL(onDownloadFinished(int)), SLOT(onDownloadFinished(int))},
        {SIGNAL(onUploadFinished(int)), SLOT(onUploadFinished(int))},
        {SIGNAL(readyToCopyFiles()), SLOT(onReadyToCopyFiles())},
        {SIGNAL(disableControl(QStringList)), SLOT(onControlDisabled(QStringList))},
        {SIGNAL(profilesDownloadFinished(QStringList)), SLOT(onProfilesDownloadFinished(QStringList))},
        {SIGNAL(configFileReceived(QByteArray)), SLOT(onPRVAugmentConfigReceived(QByteArray))},
    };
    bool connected = true;
    for (const auto& wire : wires)
        connected = QObject::connect(own, wire.first, observer, wire.second) && connected;
    return connected ? kNoError : kInvalidConnection;
}

int BREXNAdaptor::SetServerAddress(const QString& url)
{
    WEQ_TRACE() << "Enter";
    return m_accessor ? m_accessor->SetServerAddress(url) : kInvalidAccessor;
}

int BREXNAdaptor::SetLoginParameters(const QString& user, const QString& password)
{
    WEQ_TRACE() << "Enter";
    return m_accessor ? m_accessor->SetLoginParameters(user, password) : kInvalidAccessor;
}

int BREXNAdaptor::SetAuthenticationMode(int mode)
{
    WEQ_TRACE() << "Enter";
    return m_accessor ? m_accessor->SetAuthenticationMode(mode) : kInvalidAccessor;
}

int BREXNAdaptor::DownloadConfiguration()
{
    WEQ_TRACE() << "Enter";
    if (!m_accessor)
        return kInvalidAccessor;
    m_accessor->RunDownload();
    return kNoError;
}

int BREXNAdaptor::UploadConfiguration()
{
    WEQ_TRACE() << "Enter";
    if (!m_accessor)
        return kInvalidAccessor;
    m_accessor->RunUpload();
    return kNoError;
}

int BREXNAdaptor::CompleteProcessingDownloadedFiles()
{
    WEQ_TRACE() << "Enter.";
    if (!m_accessor)
        return kInvalidAccessor;
    m_accessor->CopyDowloadedFiles();
    return kNoError;
}

void BREXNAdaptor::MakeIgnoredSSLError()
{
    WEQ_TRACE() << "Enter";
    if (m_accessor)
        m_accessor->SetSslErrorsIgnored();
}

void BREXNAdaptor::TrustPresentedCertificate()
{
    WEQ_TRACE() << "Enter";
    if (m_accessor)
        m_accessor->TrustPresentedCertificate();
}

int BREXNAdaptor::readPRVAugments()
{
    WEQ_TRACE() << "Enter.";
    if (!m_accessor)
        return kInvalidAccessor;
    m_accessor->readPRVAugments();
    return kNoError;
}

QString BREXNAdaptor::ConvertErrorCode(int code) const
{
    WEQ_TRACE() << "Enter.";
    return BREXNErrorToString(m_accessor ? code : kInvalidAccessor);
}

} // namespace Brexn
