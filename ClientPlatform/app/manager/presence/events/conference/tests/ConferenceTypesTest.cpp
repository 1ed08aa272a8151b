/*
 * Checks the conference record types and their vocabulary conversions without reading or writing a
 * document. Default-built records show how an unset value looks: a false presence flag, an empty
 * text or list, or -1 in several coded fields. A nested record is then copied and the copy
 * changed, to show that the two share no sidebars, users or roles. The last test converts between
 * texts and codes, where an unknown text gives -1 and an unknown code gives an empty text.
 */
#include "manager/presence/events/conference/ConferenceTypes.h"
#include "manager/presence/events/conference/ConferenceVocabulary.h"

#include <gtest/gtest.h>

using namespace SipEvents;
using Utils::CStringW;

namespace {

TEST(ConferenceTypesTest, DefaultConferenceIsFullWithNothingPresent)
{
    const CConference_type conference;
    // Code 0 is "full" in the vocabulary test below. The value alone cannot tell a default from a
    // state that was given; statePresent does that.
    EXPECT_EQ(0, conference.state);
    EXPECT_FALSE(conference.statePresent || conference.versionPresent || conference.descriptionPresent ||
                 conference.hostInfoPresent || conference.conferenceStatePresent);
    // The counts are unsigned, so a negative one cannot hide another, and a sum of zero means
    // three empty lists.
    EXPECT_EQ(0u,
              conference.users.GetCount() + conference.sidebarsByRef.GetCount() + conference.sidebarsByVal.GetCount());
    EXPECT_TRUE(conference.conferenceInfoPrefix.IsEmpty() && conference.descriptionExtPrefix.IsEmpty() &&
                conference.conferencesSchemaPrefix.IsEmpty() && conference.xconPrefix.IsEmpty() &&
                conference.serverExtPrefix.IsEmpty());
    EXPECT_EQ(Utils::CArray<CUser_type>::kDefaultCapacity, conference.users.GetCapacity());
    const CKw_conference_description_ext_type ext;
    EXPECT_EQ(-1, ext.callflow);
    EXPECT_EQ(-1, ext.globalId);
    EXPECT_FALSE(ext.attended || ext.attendedPresent || ext.secureConfModePresent);
    EXPECT_EQ(-1, CEndpoint_type().status);
    EXPECT_EQ(-1, CUri_type().passcodeType);
    EXPECT_EQ(-1, CExtended_user_features().unused);
}

TEST(ConferenceTypesTest, CopyOfNestedSidebarsIsDeep)
{
    CConference_type inner;
    inner.entity = L"sip:inner@conf.test";
    CUser_type user;
    user.entity = L"sip:ann@conf.test";
    user.roles.Add(L"participant");
    inner.users.Add(user);
    // Two levels are needed: a copy that duplicated the outer list but shared the inner one would
    // pass with a single level.
    CConference_type middle;
    middle.entity = L"sip:middle@conf.test";
    middle.sidebarsByVal.Add(inner);
    CConference_type source;
    source.conferenceInfoPrefix = L"ci:";
    source.sidebarsByVal.Add(middle);

    CConference_type copy(source);
    EXPECT_EQ(CStringW(L"ci:"), copy.conferenceInfoPrefix);
    CConference_type& copiedInner = *copy.sidebarsByVal.GetAt(0)->sidebarsByVal.GetAt(0);
    ASSERT_EQ(1u, copiedInner.users.GetCount());
    // Differing addresses show that the inner sidebar was duplicated, not shared.
    EXPECT_NE(source.sidebarsByVal.GetAt(0)->sidebarsByVal.GetAt(0), &copiedInner);
    copiedInner.entity = L"sip:changed@conf.test";
    copiedInner.users.GetAt(0)->roles.Add(L"moderator");
    // This change comes last because copiedInner refers to an element of the list that grows here;
    // the reference is not used afterwards.
    copy.sidebarsByVal.GetAt(0)->sidebarsByVal.Add(CConference_type());

    const CConference_type& sourceInner = *source.sidebarsByVal.GetAt(0)->sidebarsByVal.GetAt(0);
    EXPECT_EQ(CStringW(L"sip:inner@conf.test"), sourceInner.entity);
    EXPECT_EQ(1u, sourceInner.users.GetAt(0)->roles.GetCount());
    EXPECT_EQ(1u, source.sidebarsByVal.GetAt(0)->sidebarsByVal.GetCount());
}

TEST(ConferenceTypesTest, VocabulariesAreCaseSensitive)
{
    EXPECT_EQ(0, ElementStateFromText(L"full"));
    EXPECT_EQ(2, ElementStateFromText(L"deleted"));
    EXPECT_EQ(-1, ElementStateFromText(L"Full"));
    EXPECT_EQ(-1, ElementStateFromText(L""));
    EXPECT_EQ(CStringW(), ElementStateToText(-1));
    // The states are 0 to 2, so -1 and 3 try the codes just outside both ends.
    EXPECT_EQ(CStringW(), ElementStateToText(3));
    EXPECT_EQ(CStringW(L"partial"), ElementStateToText(1));
    EXPECT_EQ(3, MediaStatusFromText(L"inactive"));
    EXPECT_EQ(-1, MediaStatusFromText(L"SENDRECV"));
    EXPECT_EQ(2, PasscodeTypeFromText(L"CO-CHAIR"));
    EXPECT_EQ(-1, PasscodeTypeFromText(L"moderator"));
    EXPECT_EQ(CStringW(L"TONE_MESSAGE"), ToneCodeToText(4));
    EXPECT_EQ(-1, ToneCodeFromText(L"tone"));
    EXPECT_EQ(2, DtmfModeFromText(L"DEFAULT"));
    EXPECT_EQ(1, SecureConferenceModeFromText(L"IDENTIFY"));
    EXPECT_EQ(4, ConferenceDataNameFromText(L"moderator"));
    EXPECT_EQ(CStringW(L"tones"), ConferenceDataNameToText(3));
    EXPECT_EQ(-1, ConferenceDataValueFromText(L"TRUE"));
    EXPECT_EQ(CStringW(L"true"), ConferenceDataValueToText(1));
    EXPECT_EQ(CStringW(L"move"), MoveOperationText(0));
    EXPECT_EQ(CStringW(), MoveOperationText(1));
    EXPECT_EQ(8, kEndpointStatusVocabulary.Code(L"disconnected"));
    EXPECT_EQ(-1, kEndpointStatusVocabulary.Code(L"Connected"));
}

} // namespace
