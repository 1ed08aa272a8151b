#pragma once
// Certificates and the file-server host from the device-services server:
// the host the core downloads trusted certificates from, the identity
// certificate file, and the trusted certificates downloaded into the
// certificates folder's "KORP" sub-folder and taken into use
// ("tcfname.txt", "trustcerts.txt" and `TrustCerts`).
//
// Threads: the GUI thread.
#include "agent/settings/korp/KorpServices.h"
#include "core/data/SettingsRecords.h"

#include <map>
#include <string>
#include <vector>

namespace WEQConfigurationModule {

// The device-services client's downloads (kind 0 trusted certificates, 1
// identity certificate) and the bridge's certificate list.
class IKorpCertificates {
public:
    virtual ~IKorpCertificates() = default;
    virtual void DownloadFiles(const std::vector<Utils::CStringW>& urls, int kind) = 0;
    virtual void ClearThirdPartyCertificates() = 0;
    virtual void AddCertificate(const std::string& name, const std::string& bytes) = 0;
    virtual void SaveCertificatesIfChanged() = 0;
};

void SetKorpCertificates(IKorpCertificates* certificates);
// The certificates folder ("certs" in the data folder).
void SetCertsFolder(const std::string& folder);
std::string GetKorpCertsFolder();

// 125 CERT_REMOTE_PROTOCOL, 126 CERT_REMOTE_ADDR, 127 CERT_REMOTE_PORT.
void SetCertsRemoteHostSettings(const std::map<int32_t, CParameter>& parameters);
// 129 MYCERT (a URL), 130 MYCERT_PATH.
void SetIdentityCertParametersFromKORP(const std::map<int32_t, CParameter>& parameters);
bool SetLocalIdentityCertificateFile(const std::string& path);
void SetTrustCertificatesFromKORP(const Utils::CStringW& text);
void ClearTrustCertificates();
// Names from the client are taken as base names in the "KORP" sub-folder.
void onKORPCertFilesDownloaded(const std::vector<std::string>& names, int kind);
// After the server changed `TrustCertType`.
void ApplyTrustCertTypeChange(int32_t mode);

} // namespace WEQConfigurationModule
