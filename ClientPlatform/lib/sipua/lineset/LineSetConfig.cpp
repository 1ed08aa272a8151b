// CLineSet: initialisation and the settings of a line set: default proxy,
// login, alternate names; and the REFER payload's pair splitter.
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/LineSetLog.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"
#include "sipua/support/UriText.h"

#include "core/base/Clock.h"
#include "core/base/LogCategories.h"

#include <atomic>
#include <cstring>

namespace ZHSIP {

namespace {

// Line IDs start between 1 and kFirstLineIdSpread - 1.
constexpr uint32_t kFirstLineIdSpread = 1107;

// Differs between line sets initialised in the same millisecond.
uint32_t NextLineSetSeed()
{
    static std::atomic<uint32_t> seed{0};
    return seed.fetch_add(389) + 389;
}

} // namespace

namespace {

// Makes the kept forms of the line set's name again when its text changed.
void RefreshNameForms(const CStr& name, std::string& madeOf, std::string& comparable, bool& isSipUri,
                      std::string& user, std::string& host)
{
    if (madeOf == name.GetText())
        return;
    madeOf = name.GetText();
    isSipUri = ComparableSipUri(madeOf.c_str(), comparable);
    CStr userPart;
    CStr hostPart;
    SplitUri(madeOf.c_str(), userPart, hostPart);
    user = userPart.GetText();
    host = hostPart.GetText();
}

} // namespace

const std::string* CLineSet::ComparableName()
{
    RefreshNameForms(mLineSetName, mComparableNameOf, mComparableName, mNameIsSipUri, mNameUser, mNameHost);
    return mNameIsSipUri ? &mComparableName : nullptr;
}

const std::string& CLineSet::NameUser()
{
    RefreshNameForms(mLineSetName, mComparableNameOf, mComparableName, mNameIsSipUri, mNameUser, mNameHost);
    return mNameUser;
}

const std::string& CLineSet::NameHost()
{
    RefreshNameForms(mLineSetName, mComparableNameOf, mComparableName, mNameIsSipUri, mNameUser, mNameHost);
    return mNameHost;
}

uint32_t CLineSet::Initialize(const char* localAddress, const char* lineSetName, int32_t transport,
                              const char* userAgent, int32_t eventType, std::shared_ptr<ISIPServer> sipServer,
                              int32_t localPort, int32_t fastResponseTimeout, int32_t waitForInviteResponseTime)
{
    mLocalAddress.Assign(localAddress);
    mLineSetName.Assign(lineSetName);
    mTransport = transport == kTransportTcp || transport == kTransportTls ? transport : kTransportUdp;
    mUserAgent.Assign(userAgent);
    mEventType = eventType;
    mSipServer = std::move(sipServer);
    mLocalPort = localPort;
    mFastResponseTime = fastResponseTimeout;
    mWaitForInviteResponseTime = waitForInviteResponseTime;
    const uint32_t first = (Utils::GetTickCountMs() + NextLineSetSeed()) % kFirstLineIdSpread;
    mNextLineId = first < kFirstLineId ? kFirstLineId : static_cast<int32_t>(first);
    return kSuccessCode;
}

uint32_t CLineSet::SetDefaultProxy(const char* proxyDomain, const char* proxyAddress)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SetDefaultProxy  proxyDomain = |%s|\n",
                       proxyDomain != nullptr ? proxyDomain : "");
    if (IsBlank(proxyAddress)) {
        mProxyHost.Assign(nullptr);
        mProxyPort = 0;
        return kSuccessCode;
    }
    CStr user;
    int32_t port = 0;
    SplitUri(proxyAddress, user, mProxyHost, port);
    mProxyPort = port < 1 ? 5060 : port;
    return kSuccessCode;
}

uint32_t CLineSet::SetLoginInfo(const char* user, const char* password, const char* ha1)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SetLoginInfo\n");
    mLoginName.Assign(user != nullptr ? user : "anonymous");
    mPassword.Assign(password);
    mPasswordHash.Assign(ha1);
    return kSuccessCode;
}

int32_t CLineSet::AddAlternateLineSetName(const char* name)
{
    if (IsBlank(name))
        return 0;
    for (auto* known = static_cast<CStr*>(mAlternateNames.GetFirst()); known != nullptr;
         known = static_cast<CStr*>(mAlternateNames.GetNext())) {
        if (std::strcmp(known->GetText(), name) == 0) {
            mAlternateNames.EndIteration();
            return 0;
        }
    }
    mAlternateNames.Insert(new CStr(name), -1);
    return 1;
}

CStr CLineSet::SplitParameter(const char* text, CStr& name, CStr& value)
{
    CStr rest;
    const char* equals = text != nullptr ? std::strchr(text, '=') : nullptr;
    if (equals == nullptr)
        return rest;
    name.AssignN(text, static_cast<int32_t>(equals - text));
    const char* start = equals + 1;
    const char* ampersand = std::strchr(start, '&');
    if (ampersand == nullptr) {
        value.Assign(start);
        return rest;
    }
    value.AssignN(start, static_cast<int32_t>(ampersand - start));
    rest.Assign(ampersand + 1);
    return rest;
}

} // namespace ZHSIP
