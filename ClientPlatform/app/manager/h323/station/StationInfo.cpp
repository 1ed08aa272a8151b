/*
 * Keeps what the switch tells the station about itself: its buttons, feature access codes, phone
 * type and release. Reset empties everything and puts the fixed buttons first; the Save methods
 * then check each record and store it, and the accessors read and change single buttons by table
 * index. GetButtonIndex turns a module and button number into that index through a cross reference
 * filled by SaveButtonInfo. SavePhoneType should come before the button records, because the phone
 * type decides which of them are accepted. Reset and the Save methods for records take m_lock; the
 * button accessors do not.
 */
#include "manager/h323/station/StationInfo.h"

#include "manager/h323/station/StationTableLookup.h"
#include "manager/h323/station/StationTables.h"

#include "core/base/Format.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"

#include <algorithm>

namespace H323Control {

namespace {

constexpr int kStationCategory = Utils::LOG_CAT_SIGNAL;

struct SFixedButton {
    int16_t number;
    const wchar_t* label;
};
// The order matters: these become the first entries of the button table, and the FIXED_BUTTON_
// constants index them there. A number of -1 marks a button without a position on the phone.
constexpr SFixedButton kStationFixedButtons[kFixedButtonCount] = {
    {5, L"hold"},       {4, L"transfer"},    {3, L"conference"}, {2, L"drop"},
    {-1, L"last-numb"}, {-1, L"send-calls"}, {-1, L"bogus"}};

// Phone types whose expansion module has buttons 0 to 15 only.
bool HasShortExpansionModule(int phoneType)
{
    return phoneType == 17712 || phoneType == 17744 || phoneType == 17968 || phoneType == 18000;
}

int ModuleOfCode(uint16_t moduleCode)
{
    // Indexed without a check, so the caller must have limited the code to this table;
    // SaveButtonInfo admits 1 to 5.
    static const int kModules[] = {BUTTON_MODULE_NONE,    BUTTON_MODULE_PRIMARY,  BUTTON_MODULE_FEATURE,
                                   BUTTON_MODULE_DISPLAY, BUTTON_MODULE_COVERAGE, BUTTON_MODULE_BUSY_LAMP_FIELD};
    return kModules[moduleCode];
}

// The class decides how the rest of the station treats a button: IsCallAppearance accepts the call
// and bridged classes, IsFeatureButton the two feature classes. Types not listed count as plain
// features.
int ClassOfType(int typeCode, bool hasAuxInfo)
{
    switch (typeCode) {
    case 6:
        return BUTTON_CLASS_CALL_APPEARANCE;
    case 73:
    case 114:
        return BUTTON_CLASS_BRIDGED_APPEARANCE;
    case 10:
    case 19:
    case 74:
    case 81:
    case 84:
    case 140:
    case 230:
    case 337:
        return BUTTON_CLASS_FEATURE_WITH_DIGITS;
    // The one type whose class depends on the record: with aux info it is a plain feature, without
    // it a feature with digits.
    case 52:
        return hasAuxInfo ? BUTTON_CLASS_FEATURE : BUTTON_CLASS_FEATURE_WITH_DIGITS;
    default:
        return BUTTON_CLASS_FEATURE;
    }
}

// The fixed button a feature button of this type is copied over; -1 for none.
int FixedButtonOfType(int typeCode)
{
    switch (typeCode) {
    case 1:
        return FIXED_BUTTON_DROP;
    case 66:
        return FIXED_BUTTON_LAST_NUMBER;
    case 35:
        return FIXED_BUTTON_SEND_CALLS;
    default:
        return -1;
    }
}

bool IsAccessCodeText(const Utils::CStringA& code)
{
    // An empty code would otherwise pass the loop below. "*68" is accepted, "12a" is not.
    if (code.IsEmpty())
        return false;
    for (int i = 0; i < code.GetLength(); ++i) {
        const char ch = code.GetAt(i);
        if (!(ch >= '0' && ch <= '9') && ch != '*' && ch != '#')
            return false;
    }
    return true;
}

bool MatchesModules(const StationTables::PhoneTypeRule& rule, const SStationTypeInfo& record)
{
    const bool present[3] = {record.moduleA != 0, record.moduleB != 0, record.moduleC != 0};
    // In a pattern -1 accepts either case, 1 requires the module and any other value requires its
    // absence. The pattern {1, 0, -1} fits a record with module A and no module B, whatever C is.
    for (int i = 0; i < 3; ++i)
        if (rule.pattern[i] != -1 && (rule.pattern[i] == 1) != present[i])
            return false;
    return true;
}

} // namespace

CStationInfo* CStationInfo::GetInstance()
{
    // Created on first use and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static CStationInfo* const station = new CStationInfo(*Config::CConfigurationManager::GetInstance());
    return station;
}

CStationInfo::CStationInfo(Config::IConfigurationManager& config) : m_config(config)
{
    // Room for the largest table at once: as it never grows past kMaxButtons, adding a button does
    // not move the others, and pointers from Button and GetButton stay valid until Reset clears
    // the table.
    m_buttons.reserve(kMaxButtons);
    Reset();
}

CStationInfo::~CStationInfo()
{
    m_log.Stop();
}

int64_t CStationInfo::LogSizeFor(int32_t logFileMaxSizeInMb)
{
    // Computed in 64 bits, since 2048 MB in bytes already exceeds a 32-bit int. Each division
    // truncates: 10 MB gives 10434560 / 100 = 104345, then 104345 * 16 / 1000 = 1669.
    const int64_t hundredths = (int64_t{logFileMaxSizeInMb} * 1048576 - 51200) / 100;
    return hundredths * 16 / 1000;
}

void CStationInfo::OpenLog()
{
    // Reset may run again while the log is open; it is stopped before its file is set anew.
    if (m_logOpen) {
        m_log.Stop();
        m_logOpen = false;
    }
    Utils::CStringW path = m_config.GetLogDirectory();
    // Adds a separator only when the directory lacks one. An empty directory leaves the bare file
    // name.
    if (!path.IsEmpty() && path.GetAt(path.GetLength() - 1) != L'/' && path.GetAt(path.GetLength() - 1) != L'\\')
        path += L"/";
    path += kLogFileName;
    m_log.SetFile(path.GetString(), LogSizeFor(m_config.GetIntValue(Config::Param::LogFileMaxSizeInMb, -1)),
                  kLogFileCount);
    m_log.MakeBackupCopy();
    m_logOpen = m_log.Start();
}

void CStationInfo::ClearCrossReference()
{
    // -1 means no button; 0 would point at the first fixed button.
    for (auto& row : m_buttonNumIndex)
        std::fill(std::begin(row), std::end(row), -1);
}

// Must run on an empty table, or the fixed buttons miss their indexes. They get no cross reference
// here, so GetButtonIndex does not find them until a record for the same module and number
// arrives.
void CStationInfo::AppendFixedButtons()
{
    for (const SFixedButton& fixed : kStationFixedButtons) {
        CH323Button button;
        button.module = BUTTON_MODULE_PRIMARY;
        button.number = fixed.number;
        button.label = fixed.label;
        m_buttons.push_back(button);
    }
}

void CStationInfo::Reset()
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::Log()->LogInfo(kStationCategory, L"StationInfo reset");
    // Below this level the log is neither opened nor, if already running, stopped.
    if (Utils::Log()->GetLogLevel() >= Utils::LOG_NOTICE)
        OpenLog();
    extension.Empty();
    mediaExtension.Empty();
    displayBuffer1.Empty();
    displayBuffer2.Empty();
    m_phoneName.Empty();
    m_switchRelease.Empty();
    m_phoneDisplay.Empty();
    m_phoneType = 0;
    m_phoneModule = 0;
    m_displayMode = 2;
    m_displayLanguage = 0;
    // Keeps the reserved capacity, so the refilled table still does not move.
    m_buttons.clear();
    ClearCrossReference();
    for (FeatureAccessCodeSlot& slot : m_features)
        slot = FeatureAccessCodeSlot();
    hookState = HOOK_ON;
    activeLine = -1;
    m_serviceLinkUp = false;
    m_messageWaitingLamp = 0;
    AppendFixedButtons();
}

bool CStationInfo::SaveButtonInfo(const SButtonInfo* record)
{
    Utils::CLogger* log = Utils::Log();
    if (record == nullptr) {
        log->LogError(kStationCategory, L"SaveButtonInfo: pButtonInfo null");
        return false;
    }
    // buttonType indexes kButtonKeyWords below.
    if (record->buttonType >= kButtonTypeLimit) {
        log->LogError(kStationCategory, L"buttonType %d exceeded limit", record->buttonType);
        return false;
    }
    if (record->moduleCode < 1 || record->moduleCode > 5) {
        log->LogError(kStationCategory, L"SaveButtonInfo: invalid pButtonInfo");
        return false;
    }
    // Ignoring such a button is no error, so the result is true. The test needs the phone type
    // that SavePhoneType stored; before that the type is 0 and nothing is filtered.
    if (HasShortExpansionModule(m_phoneType) && record->moduleCode == 4 && record->number >= 16) {
        log->LogInfo(kStationCategory, L"isButtonSupported: expansion module button num: %d not supported",
                     record->number);
        log->LogInfo(kStationCategory, L"SaveButtonInfo: button not supported. Ignore");
        return true;
    }

    CH323Button button;
    button.number = static_cast<int16_t>(record->number);
    button.module = ModuleOfCode(record->moduleCode);
    const bool hasAuxInfo = (record->flags & SButtonInfo::kAuxInfoPresent) != 0;
    if (hasAuxInfo) {
        button.auxInfo = Utils::NarrowToWide(record->auxInfo);
        log->LogDebug(kStationCategory, L"SaveButtonInfo: aux info <%s>", button.auxInfo.GetString());
    }
    // The record's own label is only logged; the button's label comes from the key word table.
    if (record->flags & SButtonInfo::kLabelPresent)
        log->LogDebug(kStationCategory, L"SaveButtonInfo: label <%s>", Utils::NarrowToWide(record->label).GetString());
    if (record->flags & SButtonInfo::kLabel2Present) {
        button.label2 = Utils::MultiByteToWideString(record->label2);
        log->LogDebug(kStationCategory, L"SaveButtonInfo: label 2 <%s>", button.label2.GetString());
    }
    button.typeCode = static_cast<int16_t>(record->buttonType);
    button.label = StationTables::kButtonKeyWords[record->buttonType];
    button.buttonClass = ClassOfType(record->buttonType, hasAuxInfo);

    ZH_LOCK_SCOPE(m_lock);
    int index = -1;
    // The last match wins on purpose of the fixed copies made below: a type 66 button stored at
    // index 7 also has a copy among the fixed buttons with the same number and module. Stopping at
    // the first match would find the copy and cross-reference that instead.
    for (int i = 0; i < GetButtonCount(); ++i)
        if (m_buttons[i].number == button.number && m_buttons[i].module == button.module)
            index = i;
    if (index < 0) {
        // The table keeps its place: buttons read without the lock stay put.
        if (GetButtonCount() == kMaxButtons) {
            log->LogError(kStationCategory, L"SaveButtonInfo: button table full, button %d of module %d dropped",
                          button.number, button.module);
            return false;
        }
        index = GetButtonCount();
        m_buttons.push_back(button);
    } else {
        // Replaces the whole entry in place. The index stays the same, but the call, names and
        // lamps held there return to their defaults.
        m_buttons[index] = button;
    }
    // A drop, last-number or send-calls feature also overwrites its fixed button, so code using
    // the fixed index reaches the real one. The two entries are separate from then on: a later
    // lamp or call change to one does not show in the other.
    const int fixed = FixedButtonOfType(record->buttonType);
    if (fixed >= 0)
        m_buttons[fixed] = button;

    // A number or module outside the cross reference does not undo the save: the button stays in
    // the table, but GetButtonIndex cannot find it.
    if (button.number < 0 || button.number >= kMaxButtons)
        log->LogInfo(kStationCategory, L"SaveButtonInfo: buttonNum %d out of bound. cannot setup cross reference",
                     button.number);
    else if (button.module < 0 || button.module >= kButtonModuleCount)
        log->LogInfo(kStationCategory, L"SaveButtonInfo: buttonModule %d out of bound. cannot setup cross reference",
                     button.module);
    else {
        m_buttonNumIndex[button.module][button.number] = index;
        log->LogDebug(kStationCategory, L"m_buttonNumIndex[m %d][b %d] = %d", button.module, button.number, index);
    }
    return true;
}

bool CStationInfo::saveFEATURE(const SFeatureInfo* record)
{
    Utils::CLogger* log = Utils::Log();
    if (record == nullptr) {
        log->LogError(kStationCategory, L"CStationInfo::saveFEATURE pfeatureInfo = null");
        return false;
    }
    const StationTables::FeatureRow* row = FeatureRowOf(record->featureId);
    // An unknown feature is skipped and reported as success, unlike a malformed access code, which
    // fails.
    if (row == nullptr) {
        log->LogInfo(kStationCategory, L"CStationInfo: unknown FAC Id: %d", record->featureId);
        return true;
    }
    if (!IsAccessCodeText(record->accessCode)) {
        log->LogError(kStationCategory, L"CStationInfo::saveFEATURE: invalid access code for feature id %d",
                      record->featureId);
        return false;
    }
    ZH_LOCK_SCOPE(m_lock);
    // The slot comes from the feature's row, so a repeated record overwrites the earlier code
    // instead of adding a second one.
    FeatureAccessCodeSlot& slot = m_features[row->slot];
    slot.featureId = static_cast<int16_t>(record->featureId);
    slot.accessCode = Utils::NarrowToWide(record->accessCode);
    slot.keyWord = row->keyWord;
    log->LogInfo(kStationCategory, L"CStationInfo: nFACId= %d, Feature key word= %s, dial access code= %s", row->slot,
                 slot.keyWord.GetString(), slot.accessCode.GetString());
    return true;
}

Utils::CStringW CStationInfo::SetTypeName(int setType)
{
    // Several rules may share a set type, and those with an empty name are passed over. Without a
    // named rule the result is, for example, "Set type 12".
    for (const StationTables::PhoneTypeRule& rule : StationTables::kPhoneTypeRules)
        if (rule.setType == setType && rule.name[0] != L'\0')
            return rule.name;
    return Utils::FormatW(L"Set type %d", setType);
}

// Sets only the name and type; module bits, display mode and language stay as they were.
void CStationInfo::SetDefaultPhoneType()
{
    ZH_LOCK_SCOPE(m_lock);
    m_phoneName = SetTypeName(kDefaultSetType);
    m_phoneType = kDefaultPhoneType;
}

bool CStationInfo::SavePhoneType(const SStationTypeInfo* record)
{
    Utils::CLogger* log = Utils::Log();
    if (record == nullptr) {
        log->LogError(kStationCategory, L"CStationInfo::SavePhoneType: pStationInfo null");
        return false;
    }
    log->LogInfo(kStationCategory, L"CstationInfo: nSetType=%d", record->setType);
    if (record->setType >= kSetTypeLimit) {
        log->LogError(kStationCategory, L"ERROR: CStationInfo: SavePhoneType: phone type: %d is out of bounds.",
                      record->setType);
        return false;
    }
    ZH_LOCK_SCOPE(m_lock);
    // A record without a language keeps the one already known.
    if (record->flags & SStationTypeInfo::kLanguagePresent)
        m_displayLanguage = record->displayLanguage;
    m_phoneName = SetTypeName(record->setType);
    // Defaults for a set type that no rule matches; a matching rule replaces them.
    m_phoneModule = 0;
    m_displayMode = 2;

    int phoneType = 0;
    bool matched = false;
    // The first rule that fits both the set type and the modules wins, so the order of the rules
    // matters.
    for (const StationTables::PhoneTypeRule& rule : StationTables::kPhoneTypeRules) {
        if (rule.setType != record->setType || !MatchesModules(rule, *record))
            continue;
        phoneType = rule.phoneType;
        m_phoneModule = rule.moduleBits;
        m_displayMode = rule.displayMode;
        if (rule.expansion)
            m_phoneName += L" with expansion module";
        matched = true;
        break;
    }
    if (!matched)
        log->LogError(kStationCategory, L"ERROR: CStationInfo: SavePhoneType: Unknown phone type: %d.",
                      record->setType);
    log->LogInfo(kStationCategory,
                 L"NOBI: Exiting CStationInfo: SavePhoneType: returned set type: %x, phoneModule: %lx", phoneType,
                 m_phoneModule);
    // Stored even when nothing matched: the type is then 0 and the result false, while the name
    // and language from the record remain.
    m_phoneType = phoneType;
    // On these phones number 2 is taken away from the fixed drop button. A later record for
    // primary button 2 then gets an entry of its own instead of replacing drop. Only an entry
    // still numbered 2 is changed, so a repeated call does nothing.
    if (phoneType >= 8450 && phoneType <= 10264 && m_buttons[FIXED_BUTTON_DROP].number == 2) {
        m_buttons[FIXED_BUTTON_DROP].number = -1;
        log->LogInfo(kStationCategory, L"10257: set DROP to Undefined");
    }
    return phoneType != 0;
}

bool CStationInfo::SaveSwitchRelease(const Utils::CStringA& release)
{
    ZH_LOCK_SCOPE(m_lock);
    m_switchRelease = Utils::NarrowToWide(release);
    return true;
}

// For reading: an index beyond the filled part but below kMaxButtons gives a shared default
// button, so callers see default values without the table growing. Null means the index is out of
// range.
const CH323Button* CStationInfo::Button(int index) const
{
    static const CH323Button kDefaultButton;
    if (index < 0 || index >= kMaxButtons)
        return nullptr;
    return index < GetButtonCount() ? &m_buttons[index] : &kDefaultButton;
}

// For writing: grows the table up to the index. With 7 buttons, index 20 makes 21 entries, those
// between holding defaults. Null means the index is out of range.
CH323Button* CStationInfo::GetButton(int index)
{
    if (index < 0 || index >= kMaxButtons)
        return nullptr;
    if (index >= GetButtonCount())
        m_buttons.resize(static_cast<size_t>(index) + 1);
    return &m_buttons[index];
}

int CStationInfo::GetButtonType(int index) const
{
    const CH323Button* button = Button(index);
    return button ? button->buttonClass : BUTTON_CLASS_NONE;
}

Utils::CStringW CStationInfo::GetButtonAuxInfo(int index) const
{
    const CH323Button* button = Button(index);
    return button ? button->auxInfo : Utils::CStringW();
}

Utils::CStringW CStationInfo::GetButtonLabel(int index) const
{
    const CH323Button* button = Button(index);
    return button ? button->label : Utils::CStringW();
}

Utils::CStringW CStationInfo::GetCallName(int index) const
{
    const CH323Button* button = Button(index);
    return button ? button->callName : Utils::CStringW();
}

Utils::CStringW CStationInfo::GetCallNumber(int index) const
{
    const CH323Button* button = Button(index);
    return button ? button->callNumber : Utils::CStringW();
}

int CStationInfo::SetButtonLabel2(int index, const Utils::CStringW& text)
{
    CH323Button* button = GetButton(index);
    if (button == nullptr)
        return -1;
    button->label2 = text;
    return 0;
}

int CStationInfo::GetButtonCall(int index) const
{
    const CH323Button* button = Button(index);
    return button ? button->call : -1;
}

int CStationInfo::SaveCallForBtn(int index, int call)
{
    CH323Button* button = GetButton(index);
    if (button == nullptr)
        return -1;
    button->call = call;
    // A button without a call keeps no task either, so a later call does not inherit an old task
    // id.
    if (call == -1)
        button->relatedTask = -1;
    return 0;
}

bool CStationInfo::HasCall(int index) const
{
    return GetButtonCall(index) != -1;
}

bool CStationInfo::IsCallAppearance(int index) const
{
    const int buttonClass = GetButtonType(index);
    return buttonClass == BUTTON_CLASS_CALL_APPEARANCE || buttonClass == BUTTON_CLASS_BRIDGED_APPEARANCE;
}

bool CStationInfo::IsBridgedAppearance(int index) const
{
    return GetButtonType(index) == BUTTON_CLASS_BRIDGED_APPEARANCE;
}

bool CStationInfo::IsFeatureButton(int index) const
{
    const int buttonClass = GetButtonType(index);
    return buttonClass == BUTTON_CLASS_FEATURE || buttonClass == BUTTON_CLASS_FEATURE_WITH_DIGITS;
}

// Looks for a free button in two passes. With a call appearance as the model it first wants the
// same class and aux info, so a bridged button yields another bridged one for the same aux info;
// the model itself is returned if it is idle. Otherwise, or with index -1, it takes the first idle
// plain call appearance; -1 means none is free.
int CStationInfo::FindIdleCallAppearance(int index) const
{
    // Only a call appearance names the kind of appearance to look for.
    const CH323Button* like = index != -1 && IsCallAppearance(index) ? Button(index) : nullptr;
    if (like != nullptr)
        for (int i = 0; i < GetButtonCount(); ++i)
            if (m_buttons[i].buttonClass == like->buttonClass && m_buttons[i].auxInfo == like->auxInfo &&
                m_buttons[i].call == -1)
                return i;
    for (int i = 0; i < GetButtonCount(); ++i)
        if (m_buttons[i].buttonClass == BUTTON_CLASS_CALL_APPEARANCE && m_buttons[i].call == -1)
            return i;
    return -1;
}

void CStationInfo::SetCallName(int index, const Utils::CStringW& name)
{
    CH323Button* button = GetButton(index);
    if (button == nullptr) {
        Utils::Log()->LogError(kStationCategory, L"SetCallName: Invalid button index: %d", index);
        return;
    }
    // Compared before the new name is stored. The flag is only raised here; SetNameNumberAvail
    // clears it.
    if (button->callName != name)
        button->callInfoChanged = true;
    button->callName = name;
    Utils::Log()->LogDebug(kStationCategory, L"SetCallName: btn %d, <%s>", index, name.GetString());
}

void CStationInfo::SetCallNumber(int index, const Utils::CStringW& number)
{
    CH323Button* button = GetButton(index);
    if (button == nullptr || button->callNumber == number)
        return;
    // A part of the number already shown (a shorter display of it) keeps it.
    if (!number.IsEmpty() && number != L" " && button->callNumber.GetLength() >= number.GetLength() &&
        button->callNumber.Contains(number))
        return;
    button->callInfoChanged = true;
    button->callNumber = number;
    Utils::Log()->LogDebug(kStationCategory, L"SetCallNumber: btn %d, <%s>", index, number.GetString());
}

void CStationInfo::SetNameNumberAvail(int index, bool changed)
{
    if (CH323Button* button = GetButton(index))
        button->callInfoChanged = changed;
}

bool CStationInfo::IsCallInfoChanged(int index) const
{
    const CH323Button* button = Button(index);
    return button && button->callInfoChanged;
}

void CStationInfo::SetCallInfoFromEscT(int index, bool fromEscT)
{
    if (CH323Button* button = GetButton(index))
        button->infoFromEscT = fromEscT;
}

bool CStationInfo::IsCallInfoFromEscT(int index) const
{
    const CH323Button* button = Button(index);
    return button && button->infoFromEscT;
}

int CStationInfo::GetLampState(int index, int lampType) const
{
    const CH323Button* button = Button(index);
    if (button == nullptr || (lampType != LAMP_RED && lampType != LAMP_GREEN))
        return -1;
    return lampType == LAMP_RED ? button->redLamp : button->greenLamp;
}

// Returns 0 for a change, 1 when the lamp already had this state and -1 for a bad index or lamp
// type, so callers can skip needless updates.
int CStationInfo::UpdateLampState(int index, int lampType, int state)
{
    CH323Button* button = GetButton(index);
    if (button == nullptr || (lampType != LAMP_RED && lampType != LAMP_GREEN))
        return -1;
    int& lamp = lampType == LAMP_RED ? button->redLamp : button->greenLamp;
    if (lamp == state) {
        Utils::Log()->LogDebug(kStationCategory,
                               L"UpdateLampState: no lamp state change for button %d, lampType: %d, lampState: %d",
                               index, lampType, state);
        return 1;
    }
    lamp = state;
    return 0;
}

void CStationInfo::SetRelatedTaskID(int index, int taskId)
{
    if (CH323Button* button = GetButton(index))
        button->relatedTask = taskId;
}

int CStationInfo::GetRelatedTaskID(int index) const
{
    const CH323Button* button = Button(index);
    return button ? button->relatedTask : -1;
}

// -1 stands both for arguments out of range and for a position without a saved button.
int CStationInfo::GetButtonIndex(int module, int number) const
{
    if (module < 0 || module >= kButtonModuleCount || number < 0 || number >= kMaxButtons)
        return -1;
    return m_buttonNumIndex[module][number];
}

// Never fails: a slot out of range gives a shared empty one. The reference points into the
// station's own array, so later saves show through it.
const FeatureAccessCodeSlot& CStationInfo::GetFeatureSlot(int slot) const
{
    static const FeatureAccessCodeSlot kEmptySlot;
    return slot >= 0 && slot < kFeatureSlotCount ? m_features[slot] : kEmptySlot;
}

// Searches by feature id, not by slot; an empty text means that no code was received for it.
Utils::CStringW CStationInfo::GetFeatureAccessCode(int featureId) const
{
    for (const FeatureAccessCodeSlot& slot : m_features)
        if (slot.featureId == featureId)
            return slot.accessCode;
    return Utils::CStringW();
}

} // namespace H323Control
