#pragma once
// The security texts the "pres://" adaptor serves under "security/". None is
// built into the program: no private key, certificate or seed is shared by
// every installation.
// - The trusted root, SIP certificate-authority and call-server
//   certificates come from the deployment: the files of the same names in
//   the "security" folder of the configuration folder. A missing one is
//   absent (logged).
// - The Diffie-Hellman parameters come from the deployment's file when there
//   is one, else they are the 2048-bit group ffdhe2048 (RFC 7919), written
//   as PEM by OpenSSL. The path keeps its old name "dh1024_pem.txt".
// - The seed text is drawn anew from the system's random source at every
//   load, never taken from a file.
// - The built-in client identity (certificate and private key) is not
//   served: a client's identity is its own certificate.
#include "core/base/StringW.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Control {

struct CSecurityText {
    Utils::CStringW path;  // below "pres://", e.g. "security/qelto_root_cert.txt"
    std::string bytes;
};

// A deployment file above this size is refused (logged).
constexpr int32_t kMaxDeploymentFileBytes = 1 << 20;

// The texts available now, in their serving order.
std::vector<CSecurityText> LoadSecurityResources();

} // namespace Control
