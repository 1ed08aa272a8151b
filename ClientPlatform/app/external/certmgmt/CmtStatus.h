#pragma once
// How the certificate tasks tell the core what happened: status texts in
// a network status event, and the trusted list's expiry texts, broadcast on
// the message bus.

class IMessageManager;

// Status texts.
constexpr const char* CMT_STATUS_LOAD_CERTS_DONE = "load_certs_done";
constexpr const char* CMT_STATUS_TRUSTED_DONE = "trusted_done";
constexpr const char* CMT_STATUS_IDENTITY_DONE = "identity_done";
constexpr const char* CMT_STATUS_MYCERT_SUCCESS = "mycert_success";
constexpr const char* CMT_STATUS_MYCERT_PENDING = "mycert_pending";
constexpr const char* CMT_STATUS_MYCERT_FAILURE = "mycert_failure";

// The bus the events go to (it must outlive its use); null: none, the
// events are only logged.
void cmt_set_message_manager(IMessageManager* manager);
// Broadcasts a Msg::CNetworkStatusEvent with the text as its type and an
// empty data field.
void cmt_post_status(const char* text);
// Broadcasts a Msg::CCertsExpirationListEvent with the two texts.
void cmt_post_expiry_list(const char* expired, const char* soon);
