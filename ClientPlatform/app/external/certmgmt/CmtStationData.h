#pragma once
// The station's identity data for enrolment: the identity-certificate
// password, the MAC address and the serial number, each read from the
// configuration once and kept (at most 23 characters) for the rest of the
// run; the SCEP challenge password; and the keywords "$MACADDR",
// "$SERIALNO" and "$PASSWD" in subjects. Passwords are never logged.
// Returned texts belong to the library; callers do not free them.
#include <cstddef>

// Room of each kept value, its terminator included.
constexpr size_t CMT_STATION_VALUE_SIZE = 24;

// The value, or null (logged) when the configuration cannot be read. An
// empty value is read again at the next call.
const char* cmt_get_MyCertPassword();
// Without its colons.
const char* cmt_get_PhoneMAC();
const char* cmt_get_PhoneSN();
// Forgets the kept values, as a new start of the library does.
void cmt_clear_station_data();

// Keeps a copy of the template; null or empty clears it. Set it before the
// certificate tasks run: a text handed out earlier does not outlive a
// change.
void cmt_set_ChallengeTemplate(const char* text);
const char* cmt_get_ChallengeTemplate();
// No template, or "$SERIALNO": the serial number; "$MACADDR": the MAC
// address; "$PASSWD": the identity-certificate password; any other
// template is the password itself.
const char* cmt_get_ChallengePassword();

// Replaces in place, in this order, every "$MACADDR" by the MAC address,
// then every "$SERIALNO" by the serial number, then every "$PASSWD" by the
// identity-certificate password; text inserted for a keyword is never
// searched again. 0 when all were replaced; -1 for no text, a text not
// ended within size, a value that cannot be read, or a result that does
// not fit the buffer with its terminator (the buffer is then partly
// translated and to be discarded).
int cmt_translate_keywords(char* text, size_t size);
