// The dialling rule of a country: its international prefix and the pattern
// of its national numbers, found by the shortest leading digits of the code
// that the host's table knows.
function CountryRule(code) {
    this._valid = false;
    this._code = '';
    this._prefix = '';
    this._rule = '';
    var digits = dceString.digits(code);
    var store = dcePageScanner.CountryDataStore;
    for (var length = 1; length <= digits.length; length++) {
        var key = digits.substr(0, length);
        var entry = store[key];
        if (entry === undefined || entry === null)
            continue;
        var parts = /^([^:]+):(.+)$/.exec(String(entry));
        if (parts) {
            this._valid = true;
            this._code = key;
            this._prefix = parts[1];
            this._rule = parts[2];
        }
        break;
    }
}

Object.defineProperties(CountryRule.prototype, {
    Code: { get: function () { return this._valid ? this._code : ''; } },
    Prefix: { get: function () { return this._valid ? this._prefix : ''; } },
    Rule: { get: function () { return this._valid ? this._rule : ''; } },
    Valid: { get: function () { return this._valid; } }
});

// Whether the national number matches the rule; the match, or null.
CountryRule.prototype.match = function (nationalNumber) {
    if (!this._valid)
        return null;
    try {
        return XRegExp(this._rule).exec(nationalNumber);
    } catch (e) {
        dceLog('CountryRule ' + this._code + ' has a broken rule: ' + e);
        return null;
    }
};
