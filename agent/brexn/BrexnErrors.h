#pragma once
// The control manager's result codes (their texts: BREXNErrorToString of
// ConfigServerClients.h): the results of the accessor's operations, of its
// background steps and of the settings reader.
namespace Brexn {

enum BREXNAdaptorError : int {
    kNoError = 0,
    kNullPointer = 1,
    kBadData = 2,
    kInvalidAccessor = 3,
    kInvalidCallBack = 4,
    kInvalidAddress = 5,
    kInvalidUrl = 6,
    kInvalidFolder = 7,
    kInvalidConnection = 9,
    kInvalidAdaptor = 10,
    kInitializationError = 100,
    kFileError = 101,
    kXmlError = 102,
    kHttpError = 200,
    kSslHandshakeFailed = 201,
    kInvalidLogin = 203,
    kSingleSignOnFailed = 204,
    kSingleSignOnResent = 205,
};

// Log levels of the traces.
constexpr int kLogCritical = 2;
constexpr int kLogError = 3;
constexpr int kLogWarning = 4;
constexpr int kLogInfo = 6;

} // namespace Brexn
