#pragma once
// The engine's video formats: Utils::CVideoFormat adds the subtype to the
// common format; the H.261, H.263 and H.264 formats add their codec's
// parameters. Picture intervals are in units of 1/30 s, 0 meaning the size is
// not supported.
#include "media/H264Elements.h"
#include "media/MediaFormat.h"

#include <cstdint>

namespace Utils {

class CVideoFormat : public CMediaFormat {
public:
    // Payload type 0, codec id 0, no name, maximum bit rate not set (-1).
    CVideoFormat() : CMediaFormat(0, ENGINE_CODEC_NONE, -1) {}

    bool operator==(const CMediaFormat& other) const override;
    // The common SetCodec, then the maximum bit rate -1 (not set).
    void SetCodec(int32_t payload, int32_t codec) override;
    CVideoFormat* Clone() const override { return new CVideoFormat(*this); }
    // Whether this format (what this side can do) can serve what the other
    // asks for; a plain video format serves nothing.
    virtual bool CanSupport(const CMediaFormat& other) const;

    int32_t subType = 0;

protected:
    // A video format of a known codec: payload type and codec id alike.
    explicit CVideoFormat(int32_t codec) : CMediaFormat(codec, codec, -1) {}
    // The first items of a codec's text: name, codec id, maximum bit rate,
    // subtype and payload type.
    CStringW HeaderText() const;
};

class CH261Format : public CVideoFormat {
public:
    CH261Format() : CVideoFormat(ENGINE_CODEC_H261) {}

    bool operator==(const CMediaFormat& other) const override;
    CH261Format* Clone() const override { return new CH261Format(*this); }
    // Only the H.261 fields: both intervals 0, the flags false.
    void Reset() override;
    CStringW ToString() const override;
    // An H.261 request for QCIF or CIF that this format offers too; false
    // when the other asks for neither size.
    bool CanSupport(const CMediaFormat& other) const override;

    uint16_t qcifMPI = 0;
    uint16_t cifMPI = 0;
    bool temporalSpatialTradeOff = false;
    bool stillImageTransmission = false;
    bool videoBadMBsCap = false;
};

// The custom picture size of H.263 with its interval; an interval of 0 means
// no custom size.
class CH263CustomMPI {
public:
    virtual ~CH263CustomMPI() = default;
    bool operator==(const CH263CustomMPI& other) const
    {
        return mpi == other.mpi && xMax == other.xMax && yMax == other.yMax;
    }

    uint16_t mpi = 0;
    int32_t xMax = 0;
    int32_t yMax = 0;
};

class CH263Format : public CVideoFormat {
public:
    // Bits of the annex mask.
    enum : uint16_t { ANNEX_F = 1, ANNEX_I = 2, ANNEX_T = 4, ANNEX_J = 8 };
    // Bits of the packetization mask.
    enum : uint16_t { PACKING_RFC_2190 = 1, PACKING_RFC_2429 = 2 };

    CH263Format() : CVideoFormat(ENGINE_CODEC_H263) {}

    bool operator==(const CMediaFormat& other) const override;
    CH263Format* Clone() const override { return new CH263Format(*this); }
    // The common Reset, and every H.263 field back to its default.
    void Reset() override;
    CStringW ToString() const override;
    // An H.263 request whose SQCIF and CIF sizes this format offers (at
    // least one of them asked for), with a packing in common and no annex
    // this format lacks. QCIF, 4CIF and 16CIF are not examined.
    bool CanSupport(const CMediaFormat& other) const override;

    uint16_t sqcifMPI = 0;
    uint16_t qcifMPI = 0;
    uint16_t cifMPI = 0;
    uint16_t cif4MPI = 0;
    uint16_t cif16MPI = 0;
    CH263CustomMPI customMPI;
    bool temporalSpatialTradeOff = false;
    bool errorCompensation = false;
    int32_t version = 0; // 1 H.263, 2 H.263-1998 or H.263-2000; 0 not stated
    uint16_t bpp = 0;    // maximum bits per picture, in units of 1024; 0 not stated
    uint16_t extraValues[5] = {}; // carried, copied and compared only
    // ANNEX_* bits; H.245 adds 0x10 arithmetic coding, 0x20 PB frames and
    // 0x40 unrestricted vectors.
    uint16_t annexes = 0;
    uint16_t rtpPacking = PACKING_RFC_2190;
};

class CH264Format : public CVideoFormat {
public:
    CH264Format() : CVideoFormat(ENGINE_CODEC_H264) {}

    bool operator==(const CMediaFormat& other) const override;
    CH264Format* Clone() const override { return new CH264Format(*this); }
    // Only the H.264 fields back to their defaults.
    void Reset() override;
    CStringW ToString() const override;
    // An H.264 request of the same profile at a level not above this one,
    // whose effective bit rate, macroblock rate, picture buffer and frame
    // size this format's effective limits reach.
    bool CanSupport(const CMediaFormat& other) const override;

    // Stores the level index and sets the maximum bit rate to that level's
    // limit (0 for an index that names no level).
    void SetLevel(int32_t levelIndex);
    // The limits of the level index; all 0 for an index that names no level.
    static void GetLevelLimits(int32_t levelIndex, CH264Elements& limits);
    // The limits of this format's level, each replaced by the custom value
    // when that is given.
    void GetEffectiveLevelLimits(CH264Elements& limits) const;

    // The profile and level indices and the profile_idc and level_idc
    // values of the H.264 tables (index 0 is profile_idc 66, Baseline, and
    // level_idc 10, level 1). An index outside the tables gives 0, a value
    // outside them -1.
    static int32_t ProfileIndexToProfileIdc(int32_t profileIndex);
    static int32_t ProfileIdcToProfileIndex(int32_t profileIdc);
    static int32_t LevelIndexToLevelIdc(int32_t levelIndex);
    static int32_t LevelIdcToLevelIndex(int32_t levelIdc);

    int32_t profile = 0;     // profile index
    uint8_t profileIOP = 0;  // the constraint-flags byte of profile-level-id
    int32_t level = -1;      // level index; -1 not set
    // Custom limits; 0 = not given.
    uint16_t customMaxMBPS = 0;
    uint16_t customMaxFS = 0;
    uint16_t customMaxDPB = 0;
    uint16_t customMaxBR = 0;
    uint16_t customMaxCPB = 0;
    int32_t packetizationMode = 0;
    bool redundantPicCap = false;
    bool parameterAdd = true;
    int32_t maxRcmdNaluSize = 0;
    CStringW nearSpropParameterSets;  // this side's parameter sets
    CStringW farSpropParameterSets;   // the parameter sets received from the far end
};

} // namespace Utils
