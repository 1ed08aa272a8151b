// One candidate number found in page text, its checks, and the text to dial.
function MatchedElement(match, properties) {
    var groups = match.groups || {};
    this.match = match;
    this.properties = properties;
    this.index = match.index;
    this.length = match[0].length;
    this.callElement = '';
    this.head = groups.head || '';
    this.country = groups.country || '';
    this.seperator = groups.seperator || '';
    this.code = groups.code || '';
    this.body = groups.body || '';
    this.tail = groups.tail || '';
}

// The number as written, without head and tail.
MatchedElement.prototype.numberText = function () {
    return this.country + this.seperator + this.code + this.body;
};

MatchedElement.prototype.hasIpAddress = function () {
    return /\b(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])(\.(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])){3}\b/.test(this.body);
};

MatchedElement.prototype.hasDate = function () {
    if (typeof moment === 'undefined')
        return false;
    var parts = this.body.split(' ');
    for (var i = 0; i < parts.length; i++) {
        if (parts[i] && moment(parts[i], dceConfig.dateFormats, true).isValid())
            return true;
    }
    return false;
};

// Counted from the left: never two open, never a close without an open,
// none left open.
function dceBracesBalanced(text) {
    var open = 0;
    for (var i = 0; i < text.length; i++) {
        if (text[i] === '(') {
            if (++open > 1)
                return false;
        } else if (text[i] === ')') {
            if (--open < 0)
                return false;
        }
    }
    return open === 0;
}

// The checks of a candidate; on the first check a failed country-rule test
// may retry the number read as international (see BuildCallElement).
MatchedElement.prototype.ValidElement = function (firstCheck) {
    var props = this.properties;
    var written = this.numberText();
    var noPrefix = !this.country && !this.code;
    if (props.tests(ValidationTests.PhoneFormat) && !/\D/.test(written.trim()))
        return false;
    if (props.tests(ValidationTests.MinimumDigits) &&
        dceString.digits(this.country + this.code + this.body).length < props.MinimumDigits)
        return false;
    if (props.tests(ValidationTests.IpAddress) && noPrefix && this.hasIpAddress())
        return false;
    if (props.tests(ValidationTests.MixedSeparators) && written.indexOf('-') >= 0 && written.indexOf('.') >= 0)
        return false;
    if (props.tests(ValidationTests.RepeatingSeparators) && /[.\-]{2}/.test(dceString.withoutWhiteSpace(written)))
        return false;
    if (props.tests(ValidationTests.DateFormat) && noPrefix && this.hasDate())
        return false;
    if (props.tests(ValidationTests.MatchedBraces)) {
        var braces = this.body.charAt(0) === ')' && this.country ? written : this.body;
        if (!dceBracesBalanced(braces))
            return false;
    }
    if (!this.BuildCallElement(firstCheck !== false))
        return false;
    var position = new ElementPosition(this.match);
    this.index = position.index;
    this.length = position.length;
    return true;
};

// Finds the country of the number and checks the national part against its
// rule; sets the text to dial. A local number is dialled as written.
MatchedElement.prototype.BuildCallElement = function (firstCheck) {
    var defaultRule = this.properties.Locale.DefaultCountryRule;
    var codeDigits = dceString.digits(this.code);
    var number = dceString.digits(this.country + this.code + this.body);
    var callDigits = number;
    var country;
    if (!this.country) {
        var special = defaultRule.Valid ? defaultRule.match(number) : null;
        if (defaultRule.Valid && defaultRule.Prefix && number.indexOf(defaultRule.Prefix) === 0) {
            number = number.substring(defaultRule.Prefix.length);
            country = number.substring(0, 3);
        } else if (special && special.groups && special.groups.special) {
            country = defaultRule.Code;
            number = country + number;
        } else if (number.charAt(0) === '1') {
            country = '1';
        } else if (defaultRule.Valid) {
            country = defaultRule.Code;
            number = country + number;
        } else {
            country = '';
        }
    } else if (dceString.digits(this.country) === '1' && codeDigits === '1') {
        // "+1 (1) 780-456-5353": the "(1)" only repeats the country code.
        number = dceString.digits(this.country + this.body);
        callDigits = number;
        country = '+1';
    } else {
        country = this.country;
    }
    var rule = new CountryRule(country);
    if (rule.Valid && number.indexOf(rule.Code) === 0 && rule.match(number.substring(rule.Code.length))) {
        this.callElement = (this.country.indexOf('+') >= 0 ? '+' : '') + callDigits;
        return true;
    }
    if (firstCheck)
        return this.retryAsInternational();
    return false;
};

// A local-looking number that fails the agent's country may carry its own
// country code without the "+": read it once more with one.
MatchedElement.prototype.retryAsInternational = function () {
    if (this.country)
        return false;
    var bodyDigits = dceString.digits(this.body);
    var body = this.body.replace(/^[.\-\s]+/, '');
    var text = null;
    if (!this.code) {
        if (bodyDigits.length >= 7 && bodyDigits.charAt(0) !== '0')
            text = '+' + body;
    } else {
        var codeDigits = dceString.digits(this.code);
        var codeRule = new CountryRule(codeDigits);
        var joined = codeDigits + bodyDigits;
        if (codeRule.Valid && codeRule.Code === codeDigits && joined.length >= 7 && joined.charAt(0) !== '0')
            text = '+' + codeDigits + body;
    }
    if (text === null)
        return false;
    var again = XRegExp(MatchingPatterns.matchPattern()).exec(text);
    if (!again)
        return false;
    var retry = new MatchedElement(again, this.properties);
    if (!retry.country || !retry.BuildCallElement(false))
        return false;
    this.callElement = retry.callElement;
    return true;
};
