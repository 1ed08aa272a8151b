#pragma once
// qvoe::CodecInst: one row of the engine's codec table, as the callers of the
// engine name a codec (payload type, name, clock, packet size, rate).
namespace qvoe {

struct CodecInst {
    int pltype;      // RTP payload type
    char plname[32]; // "PCMU", "PCMA", "G722", "G729", ...
    int plfreq;      // audio sampling rate in Hz (16000 for G.722, whose RTP clock
                     // stays 8000 as RFC 3551 says: see RtpClockRate)
    int pacsize;     // samples of plfreq in one packet (160 = 20 ms at 8 kHz)
    int channels;    // 1
    int rate;        // bit rate in bit/s
};

} // namespace qvoe
