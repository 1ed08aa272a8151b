#pragma once
// PersonalizeLabels::CPersonalizeLabelsManager: the labels the user gives to
// the phone's feature and call-appearance buttons, kept as "key=label" pairs
// in the PersonalLabels parameter. The key of a button is its location, "_"
// and its feature name, then "_" and its owner when it has one. An update
// request stores one label, a restore request empties the list; after a
// successful write the profile-manager adaptor is asked to rebuild the
// phone's feature labels. Each request is answered to its sender.
//
// Threads: every request runs on "tDefaultListener"; the manager keeps no
// state between requests, so it has no lock.
#include "core/base/StringW.h"
#include "core/data/ButtonRecords.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/message/IMessageListenerObserver.h"

namespace Msg {
class CRestoreDefaultLabelsRequest;
class CUpdateLabelRequest;
} // namespace Msg

namespace PersonalizeLabels {

class CPersonalizeLabelsManager : public IMessageListenerObserver {
public:
    static constexpr int kFailed = 1;
    static constexpr int kBadRequest = 24;

    // The process-wide manager over the process's configuration; the first
    // call makes it and has it observe the default listener.
    static CPersonalizeLabelsManager& GetInstance();

    explicit CPersonalizeLabelsManager(Config::IConfigurationManager& config);
    ~CPersonalizeLabelsManager() override;
    CPersonalizeLabelsManager(const CPersonalizeLabelsManager&) = delete;
    CPersonalizeLabelsManager& operator=(const CPersonalizeLabelsManager&) = delete;

    // Observes the default listener (categories 1, 8, 30); observing twice
    // still hands each message over once. True.
    bool Initialize();
    // Leaves the default listener; true.
    bool Terminate();

    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using IMessageListenerObserver::OnMessageReceived;

    // Stores the request's label under its button's key; a key or label
    // that the stored list cannot hold (a "," or "=") is refused with 24.
    void ProcessUpdateLabelRequest(const Msg::CUpdateLabelRequest& request);

    // The key a button's label is stored under.
    static Utils::CStringW LabelKey(const CPersonalButtonId& button);

private:
    void ProcessRestoreDefaultLabelsRequest(const Msg::CRestoreDefaultLabelsRequest& request);
    // Writes the list; after a successful write the phone's feature labels
    // are rebuilt. The configuration's result.
    int StoreLabels(const Utils::CArray<Config::CResourceInfo>& pairs);

    Config::IConfigurationManager& m_config;
};

} // namespace PersonalizeLabels
