// CStationDownlink: the texts of the downlink. The primary display and
// EscT name the caller of the call appearance the display's first letter
// names; button labels arrive in parts and relabel feature buttons.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/calls/CallController.h"
#include "manager/h323/calls/CallControllerObserver.h"
#include "manager/h323/calls/StationDownlink.h"
#include "manager/h323/station/StationInfo.h"

#include <initializer_list>

namespace H323Control {
namespace {

constexpr int kDisplayLog = Utils::LOG_CAT_SESSION;
constexpr int kDisplayWidth = CLoadPrimaryDisplayBuffer::kRowWidth;
constexpr int kDisplayCells = 4 * kDisplayWidth;
constexpr int kFirstNameColumn = 2;
constexpr int kFirstLetterButton = 7;

// The call-appearance letters of a phone type: the letters a to z, then A
// to Z, in turn take the buttons 7 and up of the main module, then 1 and up
// of the first and then the second expansion module.
struct SLetterLayout {
    int mainLetters;
    int firstModuleLetters;
    int secondModuleLetters;
    std::initializer_list<int> phoneTypes;
};

const SLetterLayout kLetterLayouts[] = {
    {2, 0, 0, {8962, 12289, 12290, 12305, 12306, 20482}},
    {5, 0, 0, {12318, 12550, 13574, 16647, 16904}},
    {6, 0, 0, {12294}},
    {8, 0, 0, {8968, 9224, 12312}},
    {10, 0, 0, {12549, 16906, 16907}},
    {12, 0, 0, {12300, 20490}},
    {16, 0, 0, {9744}},
    {24, 0, 0, {9752, 12298, 12308, 12310, 17680, 17696, 17712, 17744, 20500, 21768}},
    {34, 0, 0, {12578, 13100, 16674}},
    {34, 0, 18, {16930}},
    {16, 24, 0, {10256}},
    {24, 24, 0, {10264, 12564, 12566, 17968, 18000, 20756}},
};
// The layout of the default phone type.
constexpr int kDefaultLayout = 7;

bool IsNumberEnd(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || c == L'*' || c == L'#';
}

// Capital O with diaeresis at the start of the name and after each blank or
// hyphen.
void CapitaliseODiaeresis(Utils::CStringW& name)
{
    Utils::CStringW fixed;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t c = name.GetAt(i);
        const bool wordStart = i == 0 || name.GetAt(i - 1) == L' ' || name.GetAt(i - 1) == L'-';
        fixed += wordStart && c == L'\u00F6' ? L'\u00D6' : c;
    }
    name = fixed;
}

// The characters from..to of the text, stopping at a NUL.
Utils::CStringW Cut(const wchar_t* text, int from, int to)
{
    Utils::CStringW part;
    for (int i = from; i <= to && text[i] != 0; ++i)
        part += text[i];
    return part;
}

} // namespace

int CStationDownlink::MapLetterToPhone(wchar_t letter, int& module, int& number)
{
    int order = -1;
    if (letter >= L'a' && letter <= L'z')
        order = letter - L'a';
    else if (letter >= L'A' && letter <= L'Z')
        order = 26 + (letter - L'A');
    const SLetterLayout* layout = nullptr;
    for (const SLetterLayout& candidate : kLetterLayouts)
        for (int type : candidate.phoneTypes)
            if (type == m_station.GetPhoneType())
                layout = &candidate;
    if (!layout) {
        Utils::Log()->LogError(kDisplayLog, L"MapLetterToPhone: invalid phone type %d, default phone type %d used",
                               m_station.GetPhoneType(), kDefaultPhoneType);
        layout = &kLetterLayouts[kDefaultLayout];
    }
    if (order < 0)
        return -1;
    if (order < layout->mainLetters) {
        module = 0;
        number = kFirstLetterButton + order;
        return 0;
    }
    order -= layout->mainLetters;
    if (order < layout->firstModuleLetters) {
        module = 1;
        number = 1 + order;
        return 0;
    }
    order -= layout->firstModuleLetters;
    if (order < layout->secondModuleLetters) {
        module = 2;
        number = 1 + order;
        return 0;
    }
    return -1;
}

int CStationDownlink::ButtonOfDisplayLetter(wchar_t letter)
{
    int module = -1;
    int number = -1;
    const int index = MapLetterToPhone(letter, module, number) == 0 ? m_station.GetButtonIndex(module, number) : -1;
    Utils::Log()->LogDebug(kDisplayLog, L"MapCallAppToBtnIndex(%c) => buttonIndex: %d num=%d, module: %d", letter,
                           index, number, module);
    return index;
}

void CStationDownlink::ProcessLoadPrimaryDisplayBuffer(const CLoadPrimaryDisplayBuffer& display)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(kDisplayLog, L"ProcessLoadPrimaryDisplayBuffer entered");
    // The row as it came; the text has at most 79 characters, then a NUL.
    wchar_t text[kDisplayWidth] = {};
    for (int i = 0; i < kDisplayWidth - 1; ++i)
        text[i] = i < display.displayRow.GetLength() ? display.displayRow.GetAt(i) : L' ';
    m_displayBuffer = display.displayRow.Left(kDisplayWidth);
    log->LogDebug(kDisplayLog, L"DBuffer = <%s>", text);
    m_station.SetPhoneDisplay(text);
    m_controller->GeneratePhoneDisplayEvent();

    const int button = ButtonOfDisplayLetter(text[0]);
    if (button == -1) {
        log->LogError(kDisplayLog,
                      L"ERROR: ProcessLoadPrimaryDisplayBuffer: call-app letter '%c'[0x%02x] does not map to button",
                      text[0], static_cast<unsigned>(text[0]));
        return;
    }
    if (text[1] != L'=') {
        log->LogDebug(kDisplayLog, L"ProcessLoadPrimaryDisplayBuffer: 'a=' sequence not present");
        return;
    }
    // The number: the run of digits, "*", "#" and "-" at the text's end,
    // after a blank or from the first column.
    int startOfNumber = -1;
    int endOfNumber = -1;
    for (int i = kDisplayWidth - 1; i >= kFirstNameColumn; --i) {
        const wchar_t c = text[i];
        if (endOfNumber == -1) {
            if (IsNumberEnd(c)) {
                endOfNumber = i;
                startOfNumber = kFirstNameColumn;
            }
            continue;
        }
        if (IsNumberEnd(c) || c == L'-')
            continue;
        if (c == L' ')
            startOfNumber = i + 1;
        else
            startOfNumber = endOfNumber = -1;
        break;
    }
    // The name: from the first to the last non-blank before the number, or
    // to the text's end when there is no number.
    const int limit = startOfNumber == -1 ? kDisplayWidth : startOfNumber;
    int startOfName = -1;
    int endOfName = -1;
    for (int i = kFirstNameColumn; i < limit && startOfName == -1; ++i)
        if (text[i] != L' ')
            startOfName = i;
    for (int i = limit - 1; startOfName != -1 && i > startOfName && endOfName == -1; --i)
        if (text[i] != L' ')
            endOfName = i;
    log->LogDebug(kDisplayLog, L"startOfName = %d, endOfName = %d, startOfNumber = %d, endOfNumber = %d", startOfName,
                  endOfName, startOfNumber, endOfNumber);
    Utils::CStringW name = endOfName == -1 ? Utils::CStringW() : Cut(text, startOfName, endOfName);
    const Utils::CStringW number = startOfNumber == -1 ? Utils::CStringW() : Cut(text, startOfNumber, endOfNumber);

    if (!CCallController::ContainsConferenceString(name)) {
        CapitaliseODiaeresis(name);
        // A name that came with EscT stays until the call goes.
        if (name.IsEmpty() || !m_station.IsCallInfoFromEscT(button))
            m_station.SetCallName(button, name);
        if (!number.IsEmpty())
            m_station.SetCallNumber(button, number);
    } else {
        m_station.SetCallName(button, name + L" " + number);
        m_station.SetCallNumber(button, Utils::CStringW());
    }
    ReportCallOfDisplay(button, name);
}

void CStationDownlink::ReportCallOfDisplay(int button, const Utils::CStringW& name)
{
    Utils::CLogger* log = Utils::Log();
    const int call = m_station.GetButtonCall(button);
    log->LogDebug(kDisplayLog, L"ProcessLoadPrimaryDisplayBuffer: btnIndex = %d, nCallIndex = %d", button, call);
    if (!CH323CallMgr::IsValidCallIndex(call))
        return;
    if (m_prevMsgNameField.IsEmpty())
        log->LogDebug(kDisplayLog, L"CCallController::GetPrevMsgNameField: Previous Msg Name Field is empty");
    const Utils::CStringW previous = m_prevMsgNameField;
    m_prevMsgNameField = name;
    CH323CallMgr& calls = m_controller->GetCallMgr();
    if (!calls.IsConferenceCall(call)) {
        m_controller->GenerateSessionUpdatedEvent(call, -1, false);
        return;
    }
    const bool conferenceName = CCallController::ContainsConferenceString(name);
    if (conferenceName && !calls.IsConferenceEstablished(call))
        calls.SetConferenceEstablishedState(call, true);
    const int related = calls.GetRelatedCall(call);
    // A conference that shrank back to one other party is a plain call.
    if (!name.IsEmpty() && !conferenceName && !calls.IsConfSetupInProgress(call) &&
        calls.IsConferenceEstablished(call) && CCallController::ContainsConferenceString(previous)) {
        log->LogInfo(kDisplayLog, L"RevertToRegularCall: %d", call);
        m_controller->GenerateConferenceEndedEvent(call);
        calls.SetCallState(related, eCALLSTATE_CONNECTED);
        if (ICallControllerObserver* observer = m_controller->GetObserver())
            observer->NotifyConfToRegularCall(call, related);
        m_controller->GenerateSessionUpdatedEvent(related, -1, true);
        return;
    }
    m_controller->GenerateSessionUpdatedEvent(related, call, false);
}

int CStationDownlink::ProcessEscT(const CEscT& escT)
{
    Utils::CLogger* log = Utils::Log();
    const int nameP = escT.values[0];
    const int numP = escT.values[2];
    const int nameL = escT.values[1] < 1 ? 0 : escT.values[1];
    const int numL = escT.values[3] < 1 ? 0 : escT.values[3];
    log->LogDebug(kDisplayLog, L"ProcessEscT: nameP = %d, nameL = %d, numP = %d, numL = %d", nameP, nameL, numP, numL);
    // Each field holds fewer than 80 characters of the 4 x 80 display.
    for (const auto& field : {std::make_pair(nameP, nameL), std::make_pair(numP, numL)}) {
        if (field.second >= kDisplayWidth || field.first < 0 || field.first + field.second > kDisplayCells) {
            log->LogError(kDisplayLog, L"ProcessEscT: position %d and length %d lie outside the display. Ignored",
                          field.first, field.second);
            return -1;
        }
    }
    const auto cells = [this](int from, int count) {
        Utils::CStringW part;
        for (int i = from; i < from + count; ++i)
            part += i < m_displayBuffer.GetLength() ? m_displayBuffer.GetAt(i) : L' ';
        return part;
    };
    const Utils::CStringW name = cells(nameP, nameL);
    const Utils::CStringW number = cells(numP, numL);
    log->LogDebug(kDisplayLog, L"ProcessEscT: name = %s, number = %s", name.GetString(), number.GetString());
    const wchar_t letter = m_displayBuffer.IsEmpty() ? L' ' : m_displayBuffer.GetAt(0);
    const int button = ButtonOfDisplayLetter(letter);
    if (button == -1) {
        log->LogError(kDisplayLog, L"ERROR: call-app letter '%c' does not map to button", letter);
        return -1;
    }
    m_station.SetCallName(button, name);
    m_station.SetCallInfoFromEscT(button, true);
    if (!number.IsEmpty())
        m_station.SetCallNumber(button, number);
    const int call = m_station.GetButtonCall(button);
    if (CH323CallMgr::IsValidCallIndex(call)) {
        log->LogDebug(kDisplayLog, L"join-brdg: ProcessEscT: calling GenerateSessionUpdated Event");
        m_controller->GenerateSessionUpdatedEvent(call, -1, false);
    }
    return 0;
}

void CStationDownlink::ProcessProgramButtonLabel(const CProgramButtonLabel& label)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(kDisplayLog, L"ProcessProgramButtonLabel entered: buttonNum: %d, ExpansionUnit: %d",
                  label.buttonNumber, label.forKeyExpansionUnit ? 1 : 0);
    const int index = label.forKeyExpansionUnit ? m_station.GetButtonIndex(1, label.buttonNumber)
                                                : m_station.GetButtonIndex(0, label.buttonNumber + 6);
    if (index == -1)
        return;
    log->LogDebug(kDisplayLog, L"PPBL: btnnum = 0x%02x, len = %d, label = <%s>, buttonIndex=%d", label.buttonNumber,
                  label.label.GetLength(), label.label.GetString(), index);
    m_szLabelBuild += label.label;
    log->LogDebug(kDisplayLog, L"ProcessProgramButtonLabel: m_szLabelBuild = <%s>", m_szLabelBuild.GetString());
    if (!label.lastMessage)
        return;
    m_station.SetButtonLabel2(index, m_szLabelBuild);
    if (!m_szLabelBuild.IsEmpty() && m_station.IsFeatureButton(index)) {
        log->LogDebug(kDisplayLog, L"ProcessProgramButtonLabel: m_nButtonType == eFEATURE_BUTTON");
        const bool on = m_station.GetLampState(index, LAMP_GREEN) == LAMP_STATE_STEADY_ON;
        BroadcastFeature(index, on ? L"on" : L"off", &m_szLabelBuild);
    }
    m_szLabelBuild = Utils::CStringW();
}

} // namespace H323Control
