// Voice processing of the microphone: gain control, echo cancellation and
// noise suppression.
#include "voiceengine/VoiceEngineImpl.h"

namespace qvoe {

int VoiceEngineImpl::SetAgcStatus(bool enable, AgcModes mode)
{
    // Tested first so that the caller can tell processing that is unavailable (VE_APM_ERROR) from
    // a setting that was refused (VE_INVALID_ARGUMENT).
    if (!m_processing.Valid())
        return Fail(VE_APM_ERROR);
    return m_processing.SetAgcStatus(enable, mode) ? 0 : Fail(VE_INVALID_ARGUMENT);
}

int VoiceEngineImpl::SetEcStatus(bool enable, EcModes mode)
{
    if (!m_processing.Valid())
        return Fail(VE_APM_ERROR);
    // The switch and the mode go down together in one call, and a false result becomes
    // VE_INVALID_ARGUMENT.
    return m_processing.SetEcStatus(enable, mode) ? 0 : Fail(VE_INVALID_ARGUMENT);
}

int VoiceEngineImpl::SetNsStatus(bool enable, NsModes mode)
{
    // As for gain control and echo cancellation, nothing is set while the processing is not valid.
    if (!m_processing.Valid())
        return Fail(VE_APM_ERROR);
    return m_processing.SetNsStatus(enable, mode) ? 0 : Fail(VE_INVALID_ARGUMENT);
}

} // namespace qvoe
