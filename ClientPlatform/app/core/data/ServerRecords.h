#pragma once
// Records of the SIP servers offered to the station: a proxy server with
// its transports.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/FieldSerializable.h"
#include "core/data/RecordEnumerations.h"

#include <cstdint>

// A transport of a server and its port.
class CTransportTypeInfo : public Data::CFieldSerializable<CTransportTypeInfo> {
public:
    CTransportTypeInfo() : CFieldSerializable(L"TransportTypeInfo") {}
    QELTO_RECORD_COPY_MEMBERS(CTransportTypeInfo)

    int32_t type = -1;  // TransportType
    int32_t port = 0;

    template <class F>
    void Fields(F& f)
    {
        f.Enum(L"type", type, Data::Enums::TransportType);
        f.Field(L"port", port);
    }
};

// A SIP proxy server with the feature sets it supports and its transports.
class CProxyServer : public Data::CFieldSerializable<CProxyServer> {
public:
    CProxyServer() : CFieldSerializable(L"ProxyServer") {}
    QELTO_RECORD_COPY_MEMBERS(CProxyServer)

    Utils::CStringW serviceURI;
    int32_t servicePriority = -1;
    bool mustDualRegister = false;
    bool supportsZTLFeatureSet = false;
    Utils::CStringW ZTLFeatureSetVersion;
    bool supportsQPRFeatureSet = false;
    Utils::CStringW QPRFeatureSetVersion;
    Utils::CArray<CTransportTypeInfo> transportTypeInfo;
    Utils::CStringW serviceVersion;
    Utils::CStringW serviceType;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"serviceURI", serviceURI);
        f.Field(L"servicePriority", servicePriority);
        f.Field(L"mustDualRegister", mustDualRegister);
        f.Field(L"supportsZTLFeatureSet", supportsZTLFeatureSet);
        f.Field(L"ZTLFeatureSetVersion", ZTLFeatureSetVersion);
        f.Field(L"supportsQPRFeatureSet", supportsQPRFeatureSet);
        f.Field(L"QPRFeatureSetVersion", QPRFeatureSetVersion);
        f.Repeated(L"transportTypeInfo", transportTypeInfo);
        f.Field(L"serviceVersion", serviceVersion);
        f.Field(L"serviceType", serviceType);
    }
};

// The records above; their field code, copies and destructors are compiled once, in ServerRecords.cpp.
#define QELTO_SERVER_RECORDS(X) \
    X(CTransportTypeInfo) \
    X(CProxyServer)
QELTO_SERVER_RECORDS(QELTO_EXTERN_RECORD_CODE)
