// What a scan looks for and which checks a candidate must pass.
var ValidationTests = {
    PhoneFormat: 1,
    MinimumDigits: 2,
    IpAddress: 4,
    MixedSeparators: 8,
    RepeatingSeparators: 16,
    MatchedBraces: 32,
    DateFormat: 64
};

var DEFAULT_MIN_DIGITS = 6;

function MatchingProperties(locale, matchEmail, matchPasscode) {
    this.Locale = locale;
    this.MatchEmail = !!matchEmail;
    // Passcodes are searched only where the locale names their tokens.
    this.MatchPasscode = !!matchPasscode && locale.hasPasscodeTokens();
    this.MinimumDigits = DEFAULT_MIN_DIGITS;
    var starts = locale.rangeStarts();
    for (var i = 0; i < starts.length; i++)
        this.MinimumDigits = Math.min(this.MinimumDigits, dceString.digits(starts[i]).length);
    this.Tests = ValidationTests.PhoneFormat | ValidationTests.MinimumDigits | ValidationTests.IpAddress |
        ValidationTests.MixedSeparators | ValidationTests.RepeatingSeparators | ValidationTests.MatchedBraces |
        ValidationTests.DateFormat;
    this.Flags = '';
}

MatchingProperties.prototype.tests = function (test) {
    return (this.Tests & test) !== 0;
};
