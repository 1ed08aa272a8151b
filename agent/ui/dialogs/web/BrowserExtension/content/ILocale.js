// The dialling context of a scan: the agent's country rule and the custom
// rules, which the embedded browser leaves empty.
function ILocale(defaultCountryRule, customPatternRules, customRangeRules, passcodeTokens) {
    this.DefaultCountryRule = defaultCountryRule;
    this.CustomPatternRules = customPatternRules || {};
    this.CustomRangeRules = customRangeRules || {};
    this.PasscodeTokens = passcodeTokens || {};
}

ILocale.prototype.hasPasscodeTokens = function () {
    return Object.keys(this.PasscodeTokens).length > 0;
};

// The start numbers of the custom ranges.
ILocale.prototype.rangeStarts = function () {
    var ranges = this.CustomRangeRules;
    return Object.keys(ranges).map(function (key) { return String(ranges[key].start || key); });
};
