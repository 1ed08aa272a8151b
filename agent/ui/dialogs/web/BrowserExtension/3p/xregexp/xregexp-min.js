// The few pattern calls the scanner makes. The browser's own regular
// expressions have named groups, so this only builds and copies them.
var XRegExp = (function () {
    function XRegExp(pattern, flags) {
        return new RegExp(pattern, flags || '');
    }
    // A copy of the pattern that searches the whole text (flag "g").
    XRegExp.globalize = function (pattern) {
        var flags = pattern.flags.indexOf('g') < 0 ? pattern.flags + 'g' : pattern.flags;
        return new RegExp(pattern.source, flags);
    };
    return XRegExp;
})();
