// Loads the scanner's scripts into a fresh context, as the browser runs them
// (without a page): the functions that need no document can be called.
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const scripts = process.env.QELTO_SCANNER_DIR;
const momentPath = process.env.QELTO_MOMENT_JS || '/usr/share/javascript/moment/moment.min.js';

const files = [
    '3p/porvek/safari_mock_chrome.js',
    '3p/xregexp/xregexp-min.js',
    momentPath,
    'common/dceInitContext.js',
    'common/String.js',
    'content/CountryRule.js',
    'content/ILocale.js',
    'content/async_sequence.js',
    'content/MatchingPatterns.js',
    'content/MatchingProperties.js',
    'content/MatchedElement.js',
    'content/ElementPosition.js',
    'content/browser.js',
    'chrome/dceConfig.js',
];

// The shipped dial-code table as the host hands it to the scripts.
function dialCodeStore() {
    const text = fs.readFileSync(path.join(scripts, 'data/GetResource/data_tables/dialcode_rules.txt'), 'utf8');
    const store = [];
    for (const line of text.split('\n')) {
        const fields = line.split(':');
        if (fields.length < 3)
            continue;
        store[parseInt(fields[0].trim(), 10) || 0] = (fields[1].trim() + ':' + fields[2].trim()).trim();
    }
    return store;
}

function load(settings) {
    const context = vm.createContext({
        console: { log() {}, debug() {} },
        isInternalBrowser: true,
        internalBrowser_userSettings: Object.assign(
            { countryCode: '1', regexp: '', useOnlyUserRegexp: false, exclusionList: '' }, settings || {}),
        internalBrowser_countryDataStore: dialCodeStore(),
        setTimeout,
        clearTimeout,
    });
    for (const file of files) {
        const full = path.isAbsolute(file) ? file : path.join(scripts, file);
        vm.runInContext(fs.readFileSync(full, 'utf8'), context, { filename: full });
    }
    vm.runInContext('dcePageScanner.CountryDataStore = internalBrowser_countryDataStore;', context);
    return context;
}

// The numbers the scanner links in a text, for an agent of the given country:
// [{ text, call }] in order.
function numbersIn(context, text, settings) {
    context.__text = text;
    context.__settings = Object.assign({}, context.internalBrowser_userSettings, settings || {});
    return JSON.parse(vm.runInContext(`(function () {
        var rule = new CountryRule(__settings.countryCode);
        var props = new MatchingProperties(new ILocale(rule, {}, {}, {}), false, true);
        return JSON.stringify(dcePageScanner.FindElements(__text, props, __settings).map(function (e) {
            return { text: __text.substr(e.index, e.length), call: e.callElement };
        }));
    })()`, context));
}

module.exports = { load, numbersIn };
