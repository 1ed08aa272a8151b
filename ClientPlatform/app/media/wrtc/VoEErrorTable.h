#pragma once
// The voice engine's error codes with their symbolic names, generated from
// defs/voeerrors.def (ascending codes).
namespace WEQMedia {

struct SVoEErrorName {
    int code;
    const char* name;
};

extern const SVoEErrorName kVoEErrorNames[];
extern const unsigned kVoEErrorNameCount;

} // namespace WEQMedia
