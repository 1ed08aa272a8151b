// Text helpers of the scanner.
var dceString = {
    digits: function (text) {
        return String(text || '').replace(/\D/g, '');
    },
    isBlank: function (text) {
        return !text || /^\s*$/.test(text);
    },
    // Trimmed, with every run of two or more spaces made one.
    normalised: function (text) {
        return String(text).trim().replace(/ {2,}/g, ' ');
    },
    withoutWhiteSpace: function (text) {
        return String(text).replace(/\s+/g, '');
    }
};
