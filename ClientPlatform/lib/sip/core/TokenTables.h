#pragma once
// The static name tables that headers, SDP fields and codecs look names up
// in with FastHash::Match. Their hashes are computed at compile time. In the
// SDP tables, entry 0 means none.
#include "sip/core/FastHash.h"

namespace com { namespace qelto { namespace sip {

// Option tags of Supported, Require and Unsupported: entry i is bit i.
inline constexpr FastHash kOptionTagNames[] = {
    FastHash("100rel"),    FastHash("early-session"), FastHash("eventlist"), FastHash("feature-ref"),
    FastHash("from-change"), FastHash("gruu"),        FastHash("histinfo"),  FastHash("join"),
    FastHash("norefersub"), FastHash("path"),         FastHash("precondition"), FastHash("pref"),
    FastHash("privacy"),   FastHash("replaces"),      FastHash("resource-priority"), FastHash("sdp-anat"),
    FastHash("sec-agree"), FastHash("tdialog"),       FastHash("timer"),     FastHash("answermode"),
};

// Directives of Request-Disposition.
inline constexpr FastHash kRequestDispositionDirectives[] = {
    FastHash("proxy"),   FastHash("redirect"),   FastHash("cancel"),   FastHash("no-cancel"),
    FastHash("fork"),    FastHash("no-fork"),    FastHash("recurse"),  FastHash("no-recurse"),
    FastHash("parallel"), FastHash("sequential"), FastHash("queue"),   FastHash("no-queue"),
};

// Transport protocols of an SDP m= line.
inline constexpr FastHash kMediaProtocols[] = {
    FastHash("unknown"), FastHash("rtp/avp"), FastHash("rtp/savp"), FastHash("rtp/avpf"),
    FastHash("rtp/savpf"), FastHash("udptl"), FastHash("udp"),      FastHash("tcp"),
    FastHash("tcp/bfcp"), FastHash("tcp/tls/bfcp"), FastHash("udp/bfcp"),
};

inline constexpr FastHash kConferenceTypes[] = {
    FastHash(""), FastHash("broadcast"), FastHash("meeting"), FastHash("moderated"), FastHash("test"), FastHash("h332"),
};

inline constexpr FastHash kOrientations[] = {
    FastHash(""), FastHash("portrait"), FastHash("landscape"), FastHash("seascape"),
};

inline constexpr FastHash kGroupTypes[] = {FastHash("ls"), FastHash("fid"), FastHash("anat")};

inline constexpr FastHash kSdpAttributeNames[] = {
    FastHash("none"),      FastHash("rtpmap"),   FastHash("fmtp"),     FastHash("ptime"),    FastHash("cat"),
    FastHash("keywds"),    FastHash("tool"),     FastHash("maxptime"), FastHash("recvonly"), FastHash("sendonly"),
    FastHash("sendrecv"),  FastHash("inactive"), FastHash("orient"),   FastHash("type"),     FastHash("charset"),
    FastHash("sdplang"),   FastHash("lang"),     FastHash("framerate"), FastHash("quality"), FastHash("crypto"),
    FastHash("creq"),      FastHash("csup"),     FastHash("tcap"),     FastHash("acap"),     FastHash("acfg"),
    FastHash("pcfg"),      FastHash("rtcp-fb"),  FastHash("qzf"),      FastHash("group"),    FastHash("mid"),
    FastHash("label"),     FastHash("setup"),    FastHash("connection"), FastHash("content"), FastHash("floorctrl"),
    FastHash("userid"),    FastHash("confid"),   FastHash("floorid"),  FastHash("sqn"),      FastHash("cdsc"),
    FastHash("cpar"),
};

inline constexpr FastHash kMediaFeatureValues[] = {FastHash("none"), FastHash("avc"), FastHash("prio")};

inline constexpr FastHash kCapabilityDescriptionKinds[] = {FastHash("none"), FastHash("audio"), FastHash("udpsprt")};

inline constexpr FastHash kCapabilityParameterKinds[] = {
    FastHash(" "), FastHash("sprtparm"), FastHash("sprtmap"), FastHash("fmtp"), FastHash("v150mr"),
};

inline constexpr FastHash kCapabilityParameterNames[] = {
    FastHash(" "), FastHash("mr"), FastHash("mg"), FastHash("CDSCselect"), FastHash("mrmods"), FastHash("jmdelay"),
    FastHash("versn"),
};

// Codec types by value; the repeated "dvi4" and "l16" entries are rate and
// channel variants.
inline constexpr FastHash kCodecTypeNames[] = {
    FastHash("none"),    FastHash("bt656"),   FastHash("celb"),     FastHash("h224"),     FastHash("h261"),
    FastHash("h263"),    FastHash("h263-1998"), FastHash("h263-2000"), FastHash("h264"),  FastHash("h264-svc"),
    FastHash("jpeg"),    FastHash("mp1s"),    FastHash("mp2p"),     FastHash("mp2t"),     FastHash("mpv"),
    FastHash("nv"),      FastHash("dvi4"),    FastHash("g722"),     FastHash("g723"),     FastHash("g726-16"),
    FastHash("g726-24"), FastHash("g726-32"), FastHash("g726-40"),  FastHash("g728"),     FastHash("g729"),
    FastHash("g729d"),   FastHash("g729e"),   FastHash("gsm"),      FastHash("gsm-efr"),  FastHash("l8"),
    FastHash("l16"),     FastHash("lpc"),     FastHash("mpa"),      FastHash("pcma"),     FastHash("pcmu"),
    FastHash("qcelp"),   FastHash("red"),     FastHash("vdvi"),     FastHash("g7221"),    FastHash("telephone-event"),
    FastHash("t38"),     FastHash("fs1016"),  FastHash("siren14"),  FastHash("siren14stereo"), FastHash("cn"),
    FastHash("bmpeg"),   FastHash("bv16"),    FastHash("bv32"),     FastHash("bv32-fec"), FastHash("amr"),
    FastHash("amr-wb"),  FastHash("asc"),     FastHash("ilbc"),     FastHash("ogg"),      FastHash("isac"),
    FastHash("silk"),    FastHash("v150fw"),  FastHash("NoAudio"),  FastHash("dvi4"),     FastHash("dvi4"),
    FastHash("dvi4"),    FastHash("l16"),     FastHash("l16"),      FastHash("other"),
};

// Codec format parameter names.
inline constexpr FastHash kCodecFormatParameterNames[] = {
    FastHash("max-mbps"), FastHash("max-fs"), FastHash("max-cpb"), FastHash("max-dpb"), FastHash("max-br"),
    FastHash("max-rcmd-nalu-size"), FastHash("deint-buf-cap"), FastHash("profile-level-id"),
    FastHash("redundant-pic-cap"), FastHash("parameter-add"), FastHash("packetization-mode"), FastHash("cif"),
    FastHash("qcif"), FastHash("cif16"), FastHash("cif4"), FastHash("sqcif"), FastHash("maxbr"), FastHash("custom"),
    FastHash("par"), FastHash("cpcf"), FastHash("bpp"), FastHash("hrd"), FastHash("profile"), FastHash("level"),
    FastHash("interlace"), FastHash("sprop-parameter-sets"), FastHash("sprop-interleaving-depth"),
    FastHash("sprop-deint-buf-req"), FastHash("annexa"), FastHash("annexb"), FastHash("c"), FastHash("d"),
    FastHash("e"), FastHash("f"), FastHash("g"), FastHash("h"), FastHash("i"), FastHash("j"), FastHash("k"),
    FastHash("l"), FastHash("m"), FastHash("n"), FastHash("o"), FastHash("p"), FastHash("q"), FastHash("r"),
    FastHash("s"), FastHash("t"), FastHash("u"), FastHash("v"), FastHash("w"), FastHash("max-smbps"),
    FastHash("sar"), FastHash("esar"), FastHash("sprop-operation-point-info"), FastHash("scalable-layer-id"),
};

static_assert(sizeof(kOptionTagNames) / sizeof(FastHash) == 20, "one option tag per bit");
static_assert(sizeof(kSdpAttributeNames) / sizeof(FastHash) == 41, "SDP attribute kinds");
static_assert(sizeof(kCodecTypeNames) / sizeof(FastHash) == 64, "codec types");
static_assert(sizeof(kCodecFormatParameterNames) / sizeof(FastHash) == 56, "codec format parameters");

}}} // namespace com::qelto::sip
