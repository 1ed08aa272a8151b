// DTMF from the bridge: the station's button or the media engine, by the
// signaling, the login mode and the DTMF type (771), and a local tone for
// each digit.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <exception>

namespace {

constexpr int kDtmfError = 3;
constexpr int32_t kDtmfType = 771;
constexpr int kDtmfSignalingH323 = 1;
constexpr int kDeskPhone = 2;
constexpr int kButtonPress = 0;
constexpr int kInBand = 1;
constexpr int kOutOfBand = 2;
constexpr int kLocalToneMs = 100;

// The media engine's audio adaptor.
class EngineDtmf : public IDtmfMedia {
public:
    void SetDTMFMode(int mode) override { Adaptor()->SetTelephoneEventSupport(mode == 1); }
    void SendDTMF(int toneCode) override { Adaptor()->SendDTMF(toneCode, Utils::CMediaSession()); }
    void PlayDTMF(int toneCode, int durationMs) override { Adaptor()->PlayDTMF(toneCode, durationMs); }

private:
    static std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> Adaptor() { return WEQMedia::CWRTCAudioAdaptor::GetInstance(); }
};

// Button code and tone code of a symbol; false for one outside 0-9, *, #.
bool DtmfCodes(QChar symbol, int& button, int& tone)
{
    if (symbol >= '0' && symbol <= '9') {
        button = 19 + symbol.digitValue();
        tone = 23 + symbol.digitValue();
    } else if (symbol == '*') {
        button = 29;
        tone = 33;
    } else if (symbol == '#') {
        button = 30;
        tone = 34;
    } else {
        return false;
    }
    return true;
}

} // namespace

void CWEQAdaptor::SendDTMFString(const QString& symbols)
{
    if (!m_controlLayer || m_controlLayer->getActiveCallId() == -1) {
        WEQ_TRACE().SetLevel(kDtmfError) << "Unable to play DTMF string since here is no active calls!";
        return;
    }
    for (const QChar symbol : symbols) {
        int button = 0;
        int tone = 0;
        if (DtmfCodes(symbol, button, tone))
            SendDTMF(button, tone);
        else
            WEQ_TRACE() << "Unable to convert symbol to DTMF tone: " << QString(symbol);
    }
}

void CWEQAdaptor::SendDTMF(int buttonCode, int toneCode)
{
    static EngineDtmf engine;
    IDtmfMedia& media = m_managers.dtmf ? *m_managers.dtmf : engine;
    int method = kButtonPress;
    if (WEQConfigurationModule::GetSignaling() != kDtmfSignalingH323 &&
        WEQConfigurationModule::GetLoginMode() != kDeskPhone) {
        int32_t type = 0;
        WEQConfigurationModule::GetSetting(kDtmfType, type);
        method = type;
    }
    try {
        if (method == kButtonPress) {
            PressButton(buttonCode);
        } else if (method == kInBand || method == kOutOfBand) {
            media.SetDTMFMode(method == kInBand ? 0 : 1);
            media.SendDTMF(toneCode);
        }
        WEQ_TRACE() << "Tone=" << toneCode;
        media.PlayDTMF(toneCode, kLocalToneMs);
    } catch (const std::exception& error) {
        // A tone code the media engine does not know.
        WEQ_TRACE().SetLevel(kDtmfError) << error.what();
    }
}

void CWEQAdaptor::PressButton(int buttonCode)
{
    if (m_controlLayer)
        m_controlLayer->pressButton(buttonCode);
}
