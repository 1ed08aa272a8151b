#include "agent/brexn/SettingAttributes.h"

#include <QHash>

namespace Brexn {
namespace {

using R = AttributeRule;

QHash<QString, std::vector<SettingAttribute>> AttributeTable()
{
    return {
        {"Settings", {{"WelcomeMessage", 756, R::AsRead, "", ""}}},
        {"Server", {{"MaximumAttempts", 768, R::AsRead, "", ""}}},
        {"User",
         {{"Station", 740, R::NonEmpty, "", ""},
          {"Password", 741, R::Decrypted, "", ""},
          {"SavePassword", 793, R::AsRead, "", ""},
          {"AutoLogin", 742, R::AsRead, "", ""},
          {"AutoAnswerSupportRequired", 744, R::AsRead, "", ""}}},
        {"Type", {{"Mode", 169, R::AsRead, "", ""}}},
        {"DialingRules",
         {{"InternalExtensionLength", 323, R::AsRead, "", ""},
          {"LongDistancePrefix", 308, R::AsRead, "", ""},
          {"NationalCallLength", 321, R::AsRead, "", ""},
          {"OutsideLineAccessNumber", 310, R::AsRead, "", ""},
          {"AreaCode", 322, R::AsRead, "", ""},
          {"InternationalPrefix", 307, R::AsRead, "", ""},
          {"CountryCode", 305, R::AsRead, "", ""}}},
        {"Agent",
         {{"Login", 731, R::NonEmpty, "", ""},
          {"Password", 732, R::Decrypted, "", ""},
          {"SavePassword", 792, R::AsRead, "", ""},
          {"AutoLogin", 733, R::AsRead, "", ""}}},
        {"Transfer", {{"Consult", 738, R::Choice, "Consultative", "Direct"}}},
        {"Conference", {{"Consult", 739, R::Choice, "Consultative", "Direct"}}},
        {"In", {{"AutoIn", 745, R::Choice, "AutoIn", "ManualIn"}}},
        {"Accept", {{"AutoAccept", 46, R::AsRead, "", ""}}},
        {"FollowUp", {{"IsTimedFollowUp", 736, R::AsRead, "", ""}}},
        {"TimedFollowUp", {{"AllowExtension", 735, R::Choice, "On", "Off"}, {"TimerPeriod", 734, R::AsRead, "", ""}}},
        {"DirectorySetting",
         {{"Url", 757, R::AsRead, "", ""},
          {"Port", 759, R::AsRead, "", ""},
          {"SearchRoot", 758, R::AsRead, "", ""},
          {"UserName", 760, R::AsRead, "", ""},
          {"Password", 761, R::Decrypted, "", ""},
          {"Type", 762, R::GssBind, "", ""},
          {"TimeOut", 764, R::AsRead, "", ""},
          {"MaxEntries", 765, R::AsRead, "", ""}}},
        // The syslog switch (456) follows the host: Settings.xml's reader.
        {"Logging",
         {{"LogLevel", 746, R::AsRead, "", ""},
          {"LogLevel", 457, R::AsRead, "", ""},
          {"CentralLoggingHost", 274, R::Trimmed, "", ""}}},
        {"VoiceMail", {{"PhoneNumber", 773, R::AsRead, "", ""}, {"EnableMessageAccess", 772, R::AsRead, "", ""}}},
        {"GeneralUI", {{"MainWindowOnTop", 780, R::AsRead, "", ""}}},
    };
}

} // namespace

const std::vector<SettingAttribute>& SettingAttributes(const QString& element)
{
    static const QHash<QString, std::vector<SettingAttribute>> table = AttributeTable();
    static const std::vector<SettingAttribute> none;
    const auto found = table.constFind(element);
    return found == table.constEnd() ? none : *found;
}

} // namespace Brexn
