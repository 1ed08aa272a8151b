// The Audio (without devices), Security, Advanced pages over the real
// settings: every item saved and read back, the values shown for stored
// log levels, the QoS, SRTP and certification-mode rules, the Security
// page's checks and the headset choices.
#include "ConfigDialogTesting.h"

#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/config/ComboBoxFrame.h"

#include <QLabel>
#include <QRadioButton>

namespace {

// The settings are stored, then restarted, and only then is the dialog opened. Tests that need
// other stored values store them, destroy this dialog and open another, so that the items are
// filled from the new values.
class ConfigDialogPagesTest : public ConfigDialogTest {
protected:
    void SetUp() override
    {
        ConfigDialogTest::SetUp();
        StoreSipServer();
        Store(169, "1");
        // SIP signaling is in force from the next start.
        ASSERT_TRUE(Settings().Restart());
        Open();
    }
    // Enabled and Hidden both answer false for an item that does not exist, so only a true result
    // also proves that the item is there.
    bool Enabled(const QString& suffix) const { return Item(suffix) && Item(suffix)->isEnabled(); }
    bool Hidden(const QString& suffix) const { return Item(suffix) && Item(suffix)->isHiddenByUser(); }
};

// A row holds the item, the value to set, the parameter id and the text expected in the settings.
// Rows are applied from the top, and in the SRTP and QoS parts a switch comes before what it
// governs: QoS_UseLocalQoS, then QoS_EnableAudioDSCP, then QoS_AudioDSCP. The remote protocol has
// no id and no text of its own; its effect shows in where the host and port are stored.
const QList<ItemEdit>& PageEdits()
{
    // Built on the first call and kept, so the loops that set, check and read back walk the same
    // rows.
    static const QList<ItemEdit> edits = {
        {"AudioAdvanced_HeadsetIntegration", 1, 800, "1"},
        {"AudioAdvanced_NoiseSuppression", 4, 778, "4"},
        {"AudioAdvanced_AGC", 1, 776, "1"},
        {"AudioAdvanced_EchoCancellation", 1, 777, "1"},
        {"AudioAdvanced_UseDirectSound", 2, 832, "2"},
        {"QPR_QPRSecureMode", 0, 344, "0"},
        {"ThirdPartyCert_CertMode", 2, 708, "2"},
        {"IdentityCert_IdentityCertMode", 3, 704, "3"},
        {"IdentityCert_IdentityCertPassword", "p12 secret", 707, "p12 secret"},
        {"IdentityCert_CertificateAuthorityUrl", "http://ca.example/scep", 399, "http://ca.example/scep"},
        {"IdentityCert_CertificateAuthorityPassword", "scep secret", 407, "scep secret"},
        {"IdentityCert_IdentityCommonName", "agent1", 400, "agent1"},
        {"IdentityCert_IdentityDistName", "O=Example", 401, "O=Example"},
        {"IdentityCert_IdentityKeyLength", 2048, 402, "2048"},
        {"IdentityCert_IgnoreSSLErrors", 1, 718, "1"},
        {"CertRemoteHost_RemoteProtocol", 1, -1, nullptr},
        {"CertRemoteHost_RemoteAddress", "10.1.1.1", 245, "10.1.1.1"},
        {"CertRemoteHost_RemotePort", "8443", 250, "8443"},
        {"SRTP_EnableSRTP", 1, 385, "1"},
        {"SRTP_EncryptionParameters", "1,9", 386, "1,9"},
        {"SRTP_SRTCP", 1, 391, "1"},
        {"ExtendedValidation_HostnameValidation", 2, 702, "2"},
        {"ExtendedValidation_DomainValidation", 1, 703, "1"},
        {"InternalBrowser_IgnoreSSLErrors", 1, 798, "1"},
        {"InternalBrowser_UseInternalBrowser", 1, 784, "1"},
        {"PRV_IgnorePRVErrors", 1, 803, "1"},
        {"KORP_IgnoreKORPErrors", 1, 816, "1"},
        {"KORP_DisableEmbededBrowserForKORP", 1, 831, "1"},
        {"SessionManager_FailedSessionRemovalTimeout", "30", 334, "30"},
        {"SessionManager_LocalMediaShuffling", 1, 392, "1"},
        {"Logging_LogDir", "/var/tmp/qelto-agent-logs", 695, "/var/tmp/qelto-agent-logs"},
        {"Logging_LogLevel", 6, 746, "6"},
        {"Logging_MaxLogSize", "200", 462, "200"},
        {"Logging_IncludeMedia", 1, 747, "1"},
        {"Logging_EnableRemoteLogging", 1, 456, "1"},
        {"Logging_RemoteLogServer", "127.0.0.1", 274, "127.0.0.1"},
        {"Logging_RemoteLogLevel", 7, 457, "7"},
        {"QoS_UseLocalQoS", 1, 689, "1"},
        {"QoS_EnableAudioDSCP", 1, 766, "1"},
        {"QoS_AudioDSCP", "40", 204, "40"},
        {"QoS_EnableSigDSCP", 1, 710, "1"},
        {"QoS_SigDSCP", "30", 205, "30"},
        {"QoS_EnableAudio802", 1, 767, "1"},
        {"QoS_Audio802", "5", 202, "5"},
        {"QoS_EnableSig802", 1, 711, "1"},
        {"QoS_Sig802", "4", 203, "4"},
        {"RTCP_Server", "rtcp.example.com", 275, "rtcp.example.com"},
        {"RTCP_Port", "5010", 276, "5010"},
        {"RTCP_Period", "10", 336, "10"},
        {"Presence_EnablePresence", 1, 24, "1"},
    };
    return edits;
}

} // namespace

TEST_F(ConfigDialogPagesTest, EveryItemSavedAndReadBack)
{
    // Everything is set before the one Save, so the values also have to be acceptable together,
    // not just one by one.
    for (const ItemEdit& edit : PageEdits())
        Set(edit.suffix, edit.value);
    ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
    // The row without an expected text is left out, since comparing a string with a null pointer
    // is undefined.
    for (const ItemEdit& edit : PageEdits())
        if (edit.stored)
            EXPECT_EQ(StoredText(edit.id).toStdString(), edit.stored) << edit.suffix;
    // The remote host goes to the TLS server; the plain one is cleared.
    EXPECT_EQ(StoredText(243), "0.0.0.0");
    EXPECT_EQ(StoredText(249), "80");
    EXPECT_EQ(StoredText(408), "0");

    // The dialog goes before the restart and a new one is opened after it, so the values compared
    // below come from the reloaded settings and not from widgets that still hold what was typed.
    dialog.reset();
    ASSERT_TRUE(Settings().Restart());
    Open();
    // (The configuration manager keeps the two passwords out of its file.)
    for (const ItemEdit& edit : PageEdits())
        if (edit.id != 707 && edit.id != 407)
            EXPECT_EQ(Value(edit.suffix).toString().toStdString(), edit.value.toString().toStdString()) << edit.suffix;
}

TEST_F(ConfigDialogPagesTest, StoredLevelsShowAsTheOfferedOnes)
{
    // A stored level that is not offered is shown as one that is. Here 5 shows as 6 and 4 as 6,
    // while 0 is raised to 3 and 8 is lowered to 7; 3 and 7 show unchanged.
    const struct {
        int id;
        const char* suffix;
        const char* stored;
        int shown;
    } cases[] = {
        {457, "Logging_RemoteLogLevel", "0", 3}, {457, "Logging_RemoteLogLevel", "3", 3},
        {457, "Logging_RemoteLogLevel", "5", 6}, {457, "Logging_RemoteLogLevel", "7", 7},
        {746, "Logging_LogLevel", "4", 6},       {746, "Logging_LogLevel", "8", 7},
    };
    for (const auto& check : cases) {
        Store(check.id, check.stored);
        // Each case gets a new dialog, because the stored level has to be read while the item is
        // being filled.
        dialog.reset();
        Open();
        EXPECT_EQ(Value(check.suffix).toInt(), check.shown) << check.id << " " << check.stored;
    }
}

TEST_F(ConfigDialogPagesTest, QoSValuesFollowTheirSwitchesAndAreKeptWithoutLocalQoS)
{
    // Starts with local QoS and the audio tag both off. The 46 differs from the 12 typed later, so
    // the final check can tell an untouched parameter from an overwritten one.
    Store(689, "0");
    Store(766, "0");
    Store(204, "46");
    dialog.reset();
    Open();
    for (const char* item : {"QoS_EnableAudioDSCP", "QoS_AudioDSCP", "QoS_EnableSig802", "QoS_Sig802"})
        EXPECT_FALSE(Enabled(item)) << item;
    // Two switches stand above the value: local QoS frees the tag's own switch, and that switch
    // frees the value. Turning on the first alone must leave the value disabled.
    Set("QoS_UseLocalQoS", 1);
    EXPECT_TRUE(Enabled("QoS_EnableAudioDSCP"));
    EXPECT_FALSE(Enabled("QoS_AudioDSCP")) << "its own tag is still off";
    Set("QoS_EnableAudioDSCP", 1);
    EXPECT_TRUE(Enabled("QoS_AudioDSCP"));
    Set("QoS_AudioDSCP", "12");
    // Switching the tag off puts the parameter's default back.
    Set("QoS_EnableAudioDSCP", 0);
    // The expected text is taken from the configuration module, so the test still holds if the
    // default changes.
    EXPECT_EQ(Value("QoS_AudioDSCP").toString(), ToQString(WEQConfigurationModule::GetDefaultValue(204)));

    // Without local QoS nothing of the tagging is written.
    Set("QoS_EnableAudioDSCP", 1);
    Set("QoS_AudioDSCP", "12");
    // The tag is on and the item shows 12 when local QoS goes off. Save succeeds, yet parameter
    // 204 must still read 46.
    Set("QoS_UseLocalQoS", 0);
    ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
    EXPECT_EQ(StoredText(204), "46");
    EXPECT_EQ(StoredText(689), "0");
}

TEST_F(ConfigDialogPagesTest, SecurityItemsCheckWhatTheyHold)
{
    Set("IdentityCert_IdentityCertMode", 3);
    for (const char* item : {"IdentityCert_CertificateAuthorityUrl", "IdentityCert_CertificateAuthorityPassword",
                             "IdentityCert_IdentityCommonName", "IdentityCert_IdentityDistName"}) {
        // A click takes the path of an agent's choice, and Qt emits clicked even if the button is
        // already checked. Identity mode 3 is the one in which the authority items are shown.
        Item("IdentityCert_IdentityCertMode")->findChild<QRadioButton*>("RadioButton_3")->click();
        Set(item, "");
        EXPECT_FALSE(Item(item)->isValid()) << item;
    }
    Set("ThirdPartyCert_CertMode", 2);
    Item("ThirdPartyCert_CertMode")->findChild<QRadioButton*>("RadioButton_2")->click();
    // Trust mode 2 must have brought up the remote host group before its port is judged.
    ASSERT_FALSE(Hidden("CertRemoteHost_RemotePort"));
    ASSERT_FALSE(Item("CertRemoteHost")->isHiddenByUser());
    // A port number ends at 65535, so 70000 is well formed but out of range.
    Set("CertRemoteHost_RemotePort", "70000");
    EXPECT_FALSE(Item("CertRemoteHost_RemotePort")->isValid());
    EXPECT_EQ(Save(), -1);
    // The mistakes from the identity and remote host groups arrive together in one message, not
    // one message per field. The labels are then looked up in that single text.
    ASSERT_EQ(errors.size(), 1);
    for (const char* label : {"Certificate Authority URL", "Common Name", "Distinguished Name", "Remote Port"})
        EXPECT_TRUE(errors[0].contains(QString(" - \u200E") + label + "\n") || errors[0].contains(label)) << label;

    // The parameters are numbers separated by commas. "1,2,9" passes, "12" is refused as one
    // number outside the accepted ones, and "1,,2" is refused for its empty entry.
    const struct {
        const char* parameters;
        bool valid;
    } lists[] = {{"1", true}, {"1,2,9", true}, {"12", false}, {"1,,2", false}};
    Set("SRTP_EnableSRTP", 1);
    for (const auto& list : lists) {
        Set("SRTP_EncryptionParameters", list.parameters);
        EXPECT_EQ(Item("SRTP_EncryptionParameters")->isValid(), list.valid) << list.parameters;
    }
}

TEST_F(ConfigDialogPagesTest, AStoredChoiceNoButtonOffersChecksNone)
{
    // The dialog must neither pick a button for the 2 nor turn it into another choice on Save.
    Store(344, "2");
    dialog.reset();
    Open();
    for (QRadioButton* button : Item("QPR_QPRSecureMode")->findChildren<QRadioButton*>())
        EXPECT_FALSE(button->isChecked()) << button->text().toStdString();
    // Saved untouched, the choice stays as stored and the save goes through.
    ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
    EXPECT_EQ(StoredText(344), "2");
    // Replaces the 2, so that the settings do not keep a choice without a button after this test.
    Store(344, "1");
}

TEST_F(ConfigDialogPagesTest, SRTPOffSwitchesOffItsItems)
{
    Set("SRTP_EnableSRTP", 1);
    // SRTCP is switched on first. Otherwise the 0 read at the end could be the starting value and
    // would not show that switching SRTP off reset it.
    Set("SRTP_SRTCP", 1);
    EXPECT_TRUE(Enabled("SRTP_SRTCP"));
    Set("SRTP_EnableSRTP", 0);
    EXPECT_FALSE(Enabled("SRTP_SRTCP"));
    EXPECT_FALSE(Enabled("SRTP_EncryptionParameters"));
    EXPECT_EQ(Value("SRTP_SRTCP").toInt(), 0);
}

TEST_F(ConfigDialogPagesTest, CertificationModesShowTheirItems)
{
    // The first two columns are the buttons clicked, the others tell which items must then be
    // shown. Row {2, 0} expects the remote host with trust mode 0, so identity mode 2 is enough to
    // show it. Row {1, 1} is the one with a local path and a certificate list, and the authority
    // items appear only with identity mode 3.
    const struct {
        int identity;
        int trust;
        bool path, password, authority, remoteHost, list;
    } modes[] = {
        {0, 0, false, false, false, false, false},
        {1, 1, true, true, false, false, true},
        {2, 0, false, true, false, true, false},
        {3, 2, false, true, true, true, false},
    };
    for (const auto& mode : modes) {
        // Both choices are clicked in each round, so nothing is left over from the row before. The
        // same dialog serves all rows, which means items also have to disappear again, such as the
        // path between rows 2 and 3.
        Item("IdentityCert_IdentityCertMode")
            ->findChild<QRadioButton*>(QString("RadioButton_%1").arg(mode.identity))
            ->click();
        Item("ThirdPartyCert_CertMode")->findChild<QRadioButton*>(QString("RadioButton_%1").arg(mode.trust))->click();
        EXPECT_EQ(!Hidden("IdentityCert_IdentityCertPath"), mode.path) << mode.identity;
        EXPECT_EQ(!Hidden("IdentityCert_IdentityCertPassword"), mode.password) << mode.identity;
        EXPECT_EQ(!Hidden("IdentityCert_CertificateAuthorityUrl"), mode.authority) << mode.identity;
        // The authority column covers this item too: it comes and goes with the authority's URL.
        EXPECT_EQ(!Hidden("IdentityCert_IgnoreSSLErrors"), mode.authority) << mode.identity;
        EXPECT_EQ(!Item("CertRemoteHost")->isHiddenByUser(), mode.remoteHost) << mode.identity;
        EXPECT_EQ(!Hidden("ThirdPartyCert_CertList"), mode.list) << mode.trust;
    }
}

TEST_F(ConfigDialogPagesTest, HeadsetChoicesFollowTheInterfaceAndTheControlDevice)
{
    // With 717 at 0 the headset list must not offer entry 3. Both values are stored, and the
    // signed-in state cleared, before the dialog is opened and fills its lists.
    Store(717, "0");
    Store(789, "Jabra Evolve 75");
    dialog.reset();
    state.stationSignedIn = false;
    Open();
    auto* headset = qobject_cast<ComboBoxFrame*>(Item("AudioAdvanced_HeadsetIntegration"));
    ASSERT_NE(headset, nullptr);
    EXPECT_FALSE(headset->isItemEnabled(3)) << "no external-application interface";
    // The stored device is not connected: shown so, and saved without the
    // mark.
    auto* control = qobject_cast<ComboBoxFrame*>(Item("AudioAdvanced_ControlDevice"));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->currentText(), "Jabra Evolve 75(Currently not available)");
    EXPECT_FALSE(headset->isItemEnabled(1)) << "the vendor's devices take no basic integration";
    ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
    // The text shown carries the mark "(Currently not available)". If it were saved with the name,
    // the stored device would no longer match the real one.
    EXPECT_EQ(StoredText(789), "Jabra Evolve 75");
    // Sets 717 to 1 again, so that the settings do not keep the value this test needed.
    Store(717, "1");
}
