/*
 * Adapts the settings configuration to ISecuritySettings by forwarding each call and converting
 * between its string type and QString. No state is kept here, and result codes pass through
 * unchanged.
 */
#include "agent/settings/SecuritySettingsSource.h"

#include "agent/settings/SettingString.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/SipServerSettings.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

namespace W = WEQConfigurationModule;

int SecuritySettingsSource::getText(int id, QString& value)
{
    // The last argument selects the value: false reads the newest stored one, true the one in
    // effect.
    return W::GetSettingString(id, value, false);
}

int SecuritySettingsSource::getInteger(int id, int& value)
{
    return W::GetSetting(id, value, false);
}

int SecuritySettingsSource::getBool(int id, bool& value)
{
    return W::GetSetting(id, value, false);
}

int SecuritySettingsSource::getIntegerInEffect(int id, int& value)
{
    // During a pending change from 1 to 2 this gives 1, while getInteger gives 2.
    return W::GetSetting(id, value, true);
}

int SecuritySettingsSource::setText(int id, const QString& value)
{
    return W::SetSettingString(id, value);
}

// When there is no default, value is left as the caller passed it.
bool SecuritySettingsSource::getDefaultText(int id, QString& value)
{
    Utils::CStringW text;
    if (!W::GetDefaultValue(id, text))
        return false;
    value = ToQString(text);
    return true;
}

void SecuritySettingsSource::includeInSaving(int id)
{
    W::IncludeInSaving(id);
}

void SecuritySettingsSource::excludeFromSaving(int id)
{
    W::ExcludeFromSaving(id);
}

QString SecuritySettingsSource::firstSipServerAddress()
{
    W::TextList addresses, transports, ports;
    Utils::CStringW domain;
    W::GetSipServerSettings(addresses, transports, ports, domain);
    // The empty check must come first, since front() on an empty list is undefined.
    return addresses.empty() ? QString() : ToQString(addresses.front());
}
