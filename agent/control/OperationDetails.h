#pragma once
// The pending operation a call session keeps while a transfer or conference
// waits for an outside confirmation; its kind decides its concrete type.
#include <QString>

namespace OperationDetails {

enum Kind : int {
    kTransferInitiated = 1,
    kConferenceInitiated = 2,
    kTransferComplete = 3,
    kConferenceComplete = 4,
    kNoHoldConference = 5,
};

class BaseOperationDetails {
public:
    virtual ~BaseOperationDetails() = default;
    virtual int getOperationType() const = 0;
};

// A transfer or conference to a number (or a line), not yet started.
struct InitiatedFields {
    int callId = -1;
    int lineId = -1;
    QString number;
    bool applyDialingRules = false;
    bool noHold = false;
};

template <int K>
class InitiatedOperationDetails : public BaseOperationDetails {
public:
    explicit InitiatedOperationDetails(InitiatedFields f) : fields(std::move(f)) {}
    int getOperationType() const override { return K; }
    InitiatedFields fields;
};
using TransferInitiatedOperationDetails = InitiatedOperationDetails<kTransferInitiated>;
using ConferenceInitiatedOperationDetails = InitiatedOperationDetails<kConferenceInitiated>;

// The completion of a consult transfer or conference of two calls.
template <int K>
class CompleteOperationDetails : public BaseOperationDetails {
public:
    CompleteOperationDetails(int first, int second) : firstId(first), secondId(second) {}
    int getOperationType() const override { return K; }
    int firstId;
    int secondId;
};
using TransferCompleteOperationDetails = CompleteOperationDetails<kTransferComplete>;
using ConferenceCompleteOperationDetails = CompleteOperationDetails<kConferenceComplete>;

class NoHoldConferenceOperationDetails : public BaseOperationDetails {
public:
    NoHoldConferenceOperationDetails(int call, QString n) : callId(call), number(std::move(n)) {}
    int getOperationType() const override { return kNoHoldConference; }
    int callId;
    QString number;
};

} // namespace OperationDetails

// Starts a no-hold conference whose operation was parked until the call's
// screen pop completed: the no-hold conference manager.
class INoHoldConferenceCompletion {
public:
    virtual ~INoHoldConferenceCompletion() = default;
    virtual void CompleteNoHoldConferenceInitiation(int callId, const QString& number) = 0;
};
