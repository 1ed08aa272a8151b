// The station's two listings in the station log: the download listing, in
// the layout of the phone's download file, and the station listing.
#include "manager/h323/station/StationInfo.h"

#include "manager/h323/station/StationTableLookup.h"

#include "core/base/Format.h"
#include "core/base/TextConversion.h"

#include <string>

namespace H323Control {

namespace {

const wchar_t* LanguageName(uint32_t code)
{
    switch (code) {
    case 1:
        return L"ENGLISH";
    case 3:
        return L"GERMAN";
    case 4:
        return L"FRENCH";
    case 5:
        return L"SPANISH";
    case 6:
        return L"ITALIAN";
    case 7:
        return L"PORTUGUESE";
    case 8:
        return L"JAPANESE";
    case 9:
        return L"CHINESE";
    default:
        return L"OTHER";
    }
}

// The kind of a button in the download listing and the number shown.
const wchar_t* ListingKind(const CH323Button& button, int& number)
{
    number = button.number;
    switch (button.module) {
    case BUTTON_MODULE_PRIMARY:
        number = button.number - 6;
        return L"PRIN";
    case BUTTON_MODULE_FEATURE:
        return L"FEAT";
    case BUTTON_MODULE_COVERAGE:
        return L"COVE";
    case BUTTON_MODULE_DISPLAY:
        return L"DISP";
    case BUTTON_MODULE_BUSY_LAMP_FIELD:
        return L"BLF";
    default:
        return L"UNKNOWN";
    }
}

const wchar_t* FeatureListingName(int featureId)
{
    const StationTables::FeatureRow* row = FeatureRowOf(featureId);
    return row ? row->listingName : L"";
}

} // namespace

bool CStationInfo::FlushLog()
{
    const std::atomic<bool> stop{false};
    return m_log.Flush(stop);
}

void CStationInfo::WriteLogLine(const Utils::CStringW& text)
{
    if (!m_logOpen)
        return;
    std::string line = Utils::WideToUtf8(text).GetString();
    line += '\n';
    Utils::CLogEntry entry;
    entry.level = Utils::LOG_DEBUG;
    entry.message = line;
    entry.line = line;
    m_log.Write(entry);
}

void CStationInfo::DumpDownloadInfo()
{
    ZH_LOCK_SCOPE(m_lock);
    using Utils::FormatW;
    WriteLogLine(L"**** H323 (Druner.dat) *****");
    WriteLogLine(L"- DRUNE Download Started");
    WriteLogLine(FormatW(L"SREL 1 Switch Version: %s", m_switchRelease.GetString()));
    WriteLogLine(L"- Begin FAC");
    for (int slot = 0; slot < kFeatureSlotCount; ++slot) {
        const FeatureAccessCodeSlot& feature = m_features[slot];
        if (!feature.accessCode.IsEmpty() && feature.featureId < kFeatureIdLimit)
            WriteLogLine(
                FormatW(L"%s %d %s", feature.accessCode.GetString(), slot, FeatureListingName(feature.featureId)));
    }
    WriteLogLine(L"- End FAC");
    WriteLogLine(FormatW(L"- Begin Terminal, %d Entries", GetButtonCount() - 6));
    WriteLogLine(FormatW(L"TYPE terminal type: %s", m_phoneName.GetString()));
    WriteLogLine(FormatW(L"LANG display language: %s", LanguageName(m_displayLanguage)));
    for (int i = 6; i < GetButtonCount(); ++i) {
        const CH323Button& button = m_buttons[i];
        int number = 0;
        const wchar_t* kind = ListingKind(button, number);
        if (button.auxInfo.IsEmpty())
            WriteLogLine(FormatW(L"%s %d %s", kind, number, button.label.GetString()));
        else
            WriteLogLine(FormatW(L"%s %d %s %s", kind, number, button.label.GetString(), button.auxInfo.GetString()));
    }
    WriteLogLine(L"- DRUNE Download Completed");
    WriteLogLine(Utils::CStringW(std::wstring(55, L'=')));
    WriteLogLine(L"");
}

void CStationInfo::DumpStationInfo()
{
    ZH_LOCK_SCOPE(m_lock);
    using Utils::FormatW;
    DumpDownloadInfo();
    const auto textLine = [this](const wchar_t* format, const Utils::CStringW& text) {
        if (!text.IsEmpty())
            WriteLogLine(FormatW(format, text.GetString()));
    };
    const auto separator = [this] {
        WriteLogLine(L"");
        WriteLogLine(Utils::CStringW(std::wstring(27, L'-')));
        WriteLogLine(L"");
    };
    WriteLogLine(L"**** H323 Station Information *****");
    WriteLogLine(FormatW(L"    Extension:'%s'", extension.GetString()));
    WriteLogLine(FormatW(L"    Media Extension: '%s'", mediaExtension.GetString()));
    WriteLogLine(FormatW(L"    PhoneType: %x", m_phoneType));
    textLine(L"    PhoneName: '%s'", m_phoneName);
    WriteLogLine(FormatW(L"    Phone Module: %d", m_phoneModule));
    WriteLogLine(FormatW(L"    DisplayMode: %d", m_displayMode));
    WriteLogLine(FormatW(L"    DisplayLanguage:%d", m_displayLanguage));
    WriteLogLine(FormatW(L"    SwitchRelease: %s", m_switchRelease.GetString()));
    textLine(L"    DisplayBuffer 1: '%s'", displayBuffer1);
    textLine(L"    DisplayBuffer 2: '%s'", displayBuffer2);
    WriteLogLine(FormatW(L"    HookState: %d", hookState));
    for (int i = 0; i < GetButtonCount(); ++i) {
        const CH323Button& button = m_buttons[i];
        WriteLogLine(FormatW(L"    Button[%d]", i));
        WriteLogLine(FormatW(L"    \t[%d]Type: %d", i, button.buttonClass));
        WriteLogLine(FormatW(L"    \t[%d]Module: %d", i, button.module));
        WriteLogLine(FormatW(L"    \t[%d]ButtonNum: %d", i, button.number));
        if (!button.auxInfo.IsEmpty())
            WriteLogLine(FormatW(L"    \t[%d]AuxInfo: '%s'", i, button.auxInfo.GetString()));
        if (!button.label.IsEmpty())
            WriteLogLine(FormatW(L"    \t[%d]ButtonLabel: '%s'", i, button.label.GetString()));
        WriteLogLine(FormatW(L"    \t[%d]LampState: Red: %d: Green: %d", i, button.redLamp, button.greenLamp));
    }
    separator();
    for (int module = 0; module < kButtonModuleCount; ++module)
        for (int number = 0; number < kMaxButtons; ++number)
            if (m_buttonNumIndex[module][number] != -1)
                WriteLogLine(FormatW(L"    Button Cross Reference [%d][%d] = %d", module, number,
                                     m_buttonNumIndex[module][number]));
    separator();
    for (int slot = 0; slot < kFeatureSlotCount; ++slot) {
        const FeatureAccessCodeSlot& feature = m_features[slot];
        if (feature.buttonNumber != -1)
            WriteLogLine(FormatW(L"    Feature[%d] button Num=%d", slot, feature.buttonNumber));
        if (feature.featureId != 0)
            WriteLogLine(FormatW(L"    Feature[%d].FeatureId=%d", slot, feature.featureId));
        if (!feature.accessCode.IsEmpty())
            WriteLogLine(FormatW(L"    Feature[%d].FAC='%s'", slot, feature.accessCode.GetString()));
        if (!feature.keyWord.IsEmpty())
            WriteLogLine(FormatW(L"    Feature[%d].FeatureText='%s'", slot, feature.keyWord.GetString()));
    }
}

} // namespace H323Control
