#pragma once
// Config::CConfigurationManager: so far its operations on secret setting
// values, which are never written to a store in clear, and the removal of
// duplicate servers from a SIP server list.
//
// The two pairs of secret-value operations replace the value in place and
// write the same printable form (StoredValueText.h), so each store knows
// which pair its values use; a value carries no marker.
//
// EncryptString / DecryptString: RC4 under the deployment's 16-byte key, the
// keystream restarted for every value. Servers deliver values in this form,
// so it is kept for them; it hides a value from a casual look only. The key
// comes from the file deployment.key in the configuration folder, which its
// owner alone may read (0600); LoadDeploymentKey reads it.
//
// EncryptStringByMSCApi / DecryptStringByMSCApi: secrets this installation
// stores for itself, sealed with AES-256-GCM under the user's own random key
// (keys/local.key in the data folder, 0600, created on first use); a changed
// value fails to open. Values hold at most 1023 UTF-16 units.
//
// Log lines go to the "CONFIG" category and never hold a value or a key.
// Every operation may run on any thread.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "manager/config/SipConfigParameter.h"

class IMessageManager;

namespace Config {

class CConfigurationManager {
public:
    // The most UTF-16 units a value of the local scheme may hold.
    static constexpr int kMaxLocalValueUnits = 1023;

    // The deployment key file: <configuration root>/deployment.key.
    static Utils::CStringW DeploymentKeyPath();
    // Reads the deployment key; false (logged) when the file is missing, open
    // to other users, or does not hold exactly 16 bytes.
    static bool LoadDeploymentKey();
    // Forgets both keys, as the manager does when it shuts down.
    static void ForgetKeys();

    // False while no deployment key is loaded and for an empty value;
    // otherwise the value becomes its encrypted form, respectively its plain
    // text, and the result is true.
    static bool EncryptString(Utils::CStringW& value);
    static bool DecryptString(Utils::CStringW& value);

    // The local key file: <data root>/keys/local.key.
    static Utils::CStringW LocalKeyPath();
    // Where InitializeMSCApi posts a Msg::CEncryptionErrorEvent when the
    // local key cannot be had; null (the default) posts nothing.
    static void SetMessageManager(IMessageManager* manager);
    // Reads or creates the local key and records whether that succeeded.
    static void InitializeMSCApi();
    // Run InitializeMSCApi first when needed; false when it fails. A value
    // longer than its limit is emptied (true). An empty value gives true. A
    // failure to seal or open leaves the value unchanged and gives false.
    static bool EncryptStringByMSCApi(Utils::CStringW& value);
    static bool DecryptStringByMSCApi(Utils::CStringW& value);

    // Removes every server whose address text equals (case-sensitive) that
    // of an earlier server; the first one stays, whatever its port and
    // transport.
    static void RemoveDuplicateSipServers(Utils::CArray<CSipConfigParameter>& servers);
};

} // namespace Config
