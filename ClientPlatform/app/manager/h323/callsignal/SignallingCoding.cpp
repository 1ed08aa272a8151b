#include "manager/h323/callsignal/SignallingCoding.h"

#include "signal/dorvanix/QxStatus.h"

#include <memory>
#include <mutex>

namespace H323 {

namespace {

struct SCodingContexts {
    QxASN1Context h225Send, h225Receive, tokenSend, tokenReceive;
    bool ok = false;
};

SCodingContexts& CodingContexts()
{
    static SCodingContexts contexts;
    static std::once_flag once;
    std::call_once(once, [] {
        contexts.ok = !QxFailed(QxASN1InitLibrary()) &&
                      !QxFailed(QxASN1InitContext(&contexts.h225Send, QX_ASN1_PDUTYPE_H225_Q931)) &&
                      !QxFailed(QxASN1InitContext(&contexts.h225Receive, QX_ASN1_PDUTYPE_H225_Q931)) &&
                      !QxFailed(QxASN1InitContext(&contexts.tokenSend, QX_ASN1_PDUTYPE_H225_CLEARTOKEN)) &&
                      !QxFailed(QxASN1InitContext(&contexts.tokenReceive, QX_ASN1_PDUTYPE_H225_CLEARTOKEN));
    });
    return contexts;
}

} // namespace

QxASN1Context* SignallingSendContext()
{
    return CodingContexts().ok ? &CodingContexts().h225Send : nullptr;
}
QxASN1Context* SignallingReceiveContext()
{
    return CodingContexts().ok ? &CodingContexts().h225Receive : nullptr;
}
QxASN1Context* ClearTokenSendContext()
{
    return CodingContexts().ok ? &CodingContexts().tokenSend : nullptr;
}
QxASN1Context* ClearTokenReceiveContext()
{
    return CodingContexts().ok ? &CodingContexts().tokenReceive : nullptr;
}

} // namespace H323
