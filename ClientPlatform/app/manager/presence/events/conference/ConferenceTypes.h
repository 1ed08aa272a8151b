#pragma once
// The in-memory form of a conference-information document (RFC 4575, also
// used inside CCMP messages), with the maker's extension elements. Plain
// values: members start at their defaults, copies are deep (lists copy
// element by element), and each class reads and writes its own element
// (ReadConference.cpp, ReadUser.cpp, ReadShared.cpp and the Write files).
//
// Enumerations are int32_t codes of the vocabularies in
// ConferenceVocabulary.h; -1 means not set or not recognised. An optional
// scalar has a present flag: readers set it when the element was there,
// writers write the element only when it is set.
#include "core/base/Array.h"
#include "core/base/DateTime.h"
#include "manager/presence/events/conference/ConferenceBase.h"
#include "manager/presence/events/conference/KwConferenceDescriptionExt.h"

#include <cstdint>

namespace SipEvents {

// "referred", "joining-info", "disconnection-info", "modified".
class CExecution_type : public CRFC4575BaseDefinition {
public:
    Utils::CDateTime when;
    bool whenPresent = false;
    Utils::CStringW reason;
    Utils::CStringW by;

    void readXML(XML::CMarkup& xml);
    void writeXML(XML::CMarkup& xml);
};

// Every "entry" of a URI list.
class CUri_type : public CRFC4575BaseDefinition {
public:
    Utils::CStringW uri;
    Utils::CStringW displayText;
    Utils::CStringW purpose;
    CExecution_type modified;
    bool modifiedPresent = false;
    int32_t passcodeType = -1;
    bool passcodeTypePresent = false;
    Utils::CStringW conferencePassword;

    void readXML(XML::CMarkup& xml);
    void writeXML(XML::CMarkup& xml);
};

// A "conference-data" or "user-data" entry: a name and its values.
class CName_value_type : public CRFC4575BaseDefinition {
public:
    Utils::CStringW name;
    Utils::CArray<Utils::CStringW> values;

    void readXML(XML::CMarkup& xml);
    void writeXML(XML::CMarkup& xml);
};

// What the conference server's extended features of a conference and of a
// user have in common.
class CExtended_features : public CRFC4575BaseDefinition {
public:
    Utils::CArray<CName_value_type> data;
    int32_t unused = -1;
    bool unusedPresent = false;
};

// "extended-conference-features" with "conference-data" entries.
class CExtended_conference_features : public CExtended_features {
public:
    void readXML(XML::CMarkup& xml);
    void writeXML(XML::CMarkup& xml);
};

// "extended-user-features" with "user-data" entries.
class CExtended_user_features : public CExtended_features {
public:
    void readXML(XML::CMarkup& xml);
    void writeXML(XML::CMarkup& xml);
};

// An "entry" of "available-media".
class CConference_medium_type : public CRFC4575BaseDefinition {
public:
    Utils::CStringW displayText;
    Utils::CStringW type;
    int32_t status = -1;
    bool statusPresent = false;
    Utils::CStringW label;

    void readXML(XML::CMarkup& xml);
};

// "conference-description".
class CConference_description_type : public CRFC4575BaseDefinition {
public:
    Utils::CStringW displayText;
    Utils::CStringW subject;
    Utils::CStringW freeText;
    Utils::CArray<Utils::CStringW> keywords;
    Utils::CArray<CUri_type> confUris;
    Utils::CArray<CUri_type> serviceUris;
    int32_t maximumUserCount = 0;
    bool maximumUserCountPresent = false;
    Utils::CArray<CConference_medium_type> availableMedia;
    bool extensionPresent = false;
    CKw_conference_description_ext_type extension;

    void readXML(XML::CMarkup& xml);
    void writeXML(XML::CMarkup& xml);
};

// "host-info".
class CHost_type : public CRFC4575BaseDefinition {
public:
    Utils::CStringW displayText;
    Utils::CStringW webPage;
    Utils::CArray<CUri_type> uris;

    void readXML(XML::CMarkup& xml);
};

// "conference-state".
class CConference_state_type : public CRFC4575BaseDefinition {
public:
    int32_t userCount = 0;
    bool userCountPresent = false;
    bool active = false;
    bool activePresent = false;
    bool locked = false;
    bool lockedPresent = false;
    CExtended_conference_features extendedFeatures;
    bool extendedFeaturesPresent = false;

    void readXML(XML::CMarkup& xml);
};

// "sip" of "call-info".
class CSip_dialog_id_type : public CRFC4575BaseDefinition {
public:
    Utils::CStringW displayText;
    Utils::CStringW callId;
    Utils::CStringW fromTag;
    Utils::CStringW toTag;

    void readXML(XML::CMarkup& xml);
};

// "call-info" of an endpoint.
class CCall_type : public CRFC4575BaseDefinition {
public:
    CSip_dialog_id_type sip;
    Utils::CStringW unused;
};

// "media" of an endpoint.
class CMedia_type : public CRFC4575BaseDefinition {
public:
    Utils::CStringW displayText;
    Utils::CStringW type;
    Utils::CStringW label;
    Utils::CStringW srcId;
    int32_t status = -1;
    bool statusPresent = false;
    Utils::CStringW id;

    void readXML(XML::CMarkup& xml);
    void writeXML(XML::CMarkup& xml);
};

// "endpoint" of a user.
class CEndpoint_type : public CRFC4575BaseDefinition {
public:
    Utils::CStringW displayText;
    CExecution_type referred;
    bool referredPresent = false;
    int32_t status = -1;
    bool statusPresent = false;
    int32_t joiningMethod = -1;
    bool joiningMethodPresent = false;
    CExecution_type joiningInfo;
    bool joiningInfoPresent = false;
    int32_t disconnectionMethod = -1;
    bool disconnectionMethodPresent = false;
    CExecution_type disconnectionInfo;
    bool disconnectionInfoPresent = false;
    Utils::CArray<CMedia_type> media;
    CCall_type callInfo;
    bool callInfoPresent = false;
    Utils::CStringW entity;
    int32_t state = 0;
    bool statePresent = false;

    void readXML(XML::CMarkup& xml);
    void writeXML(XML::CMarkup& xml);
};

// "user" of "users".
class CUser_type : public CRFC4575BaseDefinition {
public:
    Utils::CStringW displayText;
    Utils::CArray<CUri_type> associatedAors;
    Utils::CArray<Utils::CStringW> roles;
    Utils::CArray<Utils::CStringW> languages;
    Utils::CStringW cascadedFocus;
    Utils::CArray<CEndpoint_type> endpoints;
    Utils::CStringW entity;
    int32_t state = 0;
    bool statePresent = false;
    CExtended_user_features extendedFeatures;
    bool extendedFeaturesPresent = false;

    void readXML(XML::CMarkup& xml);
    void writeXML(XML::CMarkup& xml);
};

// "conference-info" at the root, "entry" of "sidebars-by-val".
class CConference_type : public CRFC4575BaseDefinition {
public:
    CConference_description_type description;
    bool descriptionPresent = false;
    CHost_type hostInfo;
    bool hostInfoPresent = false;
    CConference_state_type conferenceState;
    bool conferenceStatePresent = false;
    Utils::CArray<CUser_type> users;
    Utils::CArray<CUri_type> sidebarsByRef;
    Utils::CArray<CConference_type> sidebarsByVal;
    Utils::CStringW entity;
    int32_t state = 0;
    bool statePresent = false;
    int32_t version = 0;
    bool versionPresent = false;

    // Called with the cursor inside the element (at the root: with the root
    // current); returns with the cursor inside it.
    void readXML(XML::CMarkup& xml);
    void writeXML(XML::CMarkup& xml);
};

} // namespace SipEvents
