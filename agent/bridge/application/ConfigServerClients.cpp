#include "agent/bridge/application/ConfigServerClients.h"

#include <map>

QString KORPErrorToString(int code)
{
    static const std::map<int, const char*> texts = {
        {0, "No Error"},
        {2, "Invalid Configuration File"},
        {3, "KORP URL is unreachable"},
        {4, "Invalid KORP user name or password"},
        {6, "KORP SSL Handshake Failed"},
        {7, "KORP Untrusted Certificate Rejected"},
    };
    const auto found = texts.find(code);
    return QString::fromLatin1(found == texts.end() ? "Unknown error" : found->second);
}

QString BREXNErrorToString(int code)
{
    static const std::map<int, const char*> texts = {
        {0, "No Error"},
        {1, "Null pointer"},
        {2, "Bad data"},
        {3, "Invalid BREXN Accessor"},
        {4, "Invalid call back"},
        {5, "Invalid BREXN Address"},
        {6, "Invalid URL Data"},
        {7, "Invalid BREXN configuration directory"},
        {8, "Invalid BREXN Credentials"},
        {9, "Invalid Connection"},
        {10, "Invalid BREXN Adaptor"},
        {100, "Initialization error"},
        {101, "File can not be opened or create"},
        {102, "Error while parse XML file"},
        {200, "HTTP Request error"},
        {201, "Ssl handshake failed"},
        {202, "Untrusted Certificate Rejected"},
        {203, "Invalid Login Or Password"},
        {204, "Single Sign-On failed"},
        {205, "SSO authentication required"},
        {206, "Current platfrom doesn't support SSO"},
    };
    const auto found = texts.find(code);
    return QString::fromLatin1(found == texts.end() ? "Unknown error" : found->second);
}
