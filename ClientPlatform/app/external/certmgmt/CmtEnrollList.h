#pragma once
// The enrolment list: how the security manager describes the identity
// certificate to enrol. Only its first node is ever processed; the list is
// cleared after every processing.
#include <cstdint>
#include <string>

// Member numbers of cmt_add_el_member.
enum eCmtEnrollMember : int {
    CMT_EL_TYPE = 1,        // "IKE", "SIP", "8021X"; anything else: ANY
    CMT_EL_URL = 2,         // the SCEP URL, set once
    CMT_EL_KEY_LENGTH = 3,  // bits, held to 1024 to 2048
    CMT_EL_DN = 4,          // the subject before the common name, "/a=b/c=d", set once
    CMT_EL_CN = 5,          // taken only when it holds "$PASSWD" or "$MACADDR"
    CMT_EL_EMAIL = 6,       // set once
    CMT_EL_ISSUER = 7,      // set once
    CMT_EL_CA_ID = 8,       // set once
};

// The key length of a new node: 2048 bits (shorter keys are refused by the
// TLS stack).
constexpr int32_t CMT_EL_DEFAULT_KEY_LENGTH = 2048;

// One node: an empty text means none.
struct CMT_ENROLL_NODE {
    uint32_t type = 255;
    int32_t keyLength = CMT_EL_DEFAULT_KEY_LENGTH;
    std::string url;
    std::string dn;
    std::string cn = "$MACADDR";
    std::string email;
    std::string issuer;
    std::string caId;
};

int init_enroll_lst();
// Appends a node with the defaults and makes it current.
int cmt_add_el_empty_node();
// Sets one member of the current node. 0 or -1 (logged).
int cmt_add_el_member(const char* text, int member);
// Removes the node at the index.
void cmt_free_el_node(int index);
void cmt_free_current_el_node();
// Removes every node; with final also the list.
void cmt_cleanup_enroll_lst(int final);
// A copy of the node at the index; false when there is none.
bool cmt_get_el_node(int index, CMT_ENROLL_NODE& node);
int cmt_count_el_nodes();

// "/", the DN (without a leading "/", with a "/" after it), "CN=" and the
// CN, keywords translated; at most 255 characters. 0 or -1 (logged).
int cmt_create_subject(const CMT_ENROLL_NODE& node, std::string& subject);
// Processes the first node: enrols unless the identity list already holds
// its certificate or a request for it is pending; posts the outcome. The
// list is cleared afterwards. 0, or -1 on failure.
int cmt_process_enroll_lst();
