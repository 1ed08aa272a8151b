// The page scanner's pure parts: country rules, the checks of a candidate,
// the number to dial, and the exclusion list.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const vm = require('vm');
const { load, numbersIn } = require('./load.js');

const context = load();
const run = (code) => vm.runInContext(code, context);

test('a country rule is found by the shortest code the table knows', () => {
    const rules = [
        ['44 20 7946', '44', '00', true],
        ['+1-212', '1', '011', true],
        ['353', '353', '00', true],
        ['7', '7', '810', true],
        ['', '', '', false],
        ['abc', '', '', false],
    ];
    for (const [code, found, prefix, valid] of rules) {
        const rule = run(`(function () { var r = new CountryRule(${JSON.stringify(code)});
            return [r.Code, r.Prefix, r.Valid, r.Rule.length > 0]; })()`);
        assert.deepEqual([rule[0], rule[1], rule[2], rule[3]], [found, prefix, valid, valid], code);
    }
    // An entry that does not split into prefix and rule ends the search invalid.
    const broken = load();
    vm.runInContext('dcePageScanner.CountryDataStore = []; dcePageScanner.CountryDataStore[4] = "nocolon";' +
        'dcePageScanner.CountryDataStore[44] = "00:^1$";', broken);
    assert.equal(vm.runInContext('new CountryRule("44").Valid', broken), false);
});

test('each check of a candidate fails and passes', () => {
    // [agent country, text, linked number or null]
    const cases = [
        // phone format: a bare run of digits is no number
        ['44', 'call 02079460958 now', null],
        ['44', 'call 020 7946 0958 now', '02079460958'],
        // minimum digits
        ['49', 'Zimmer 30-123 links', null],
        ['49', 'Zimmer 30-1234 links', '301234'],
        // an IPv4 address (German numbers may be short enough to look alike)
        ['49', 'host 85.214.132.117 up', null],
        ['49', 'Tel. 030 1234567 Zentrale', '0301234567'],
        // mixed and repeated separators
        ['1', 'call 212-555.1234 now', null],
        ['1', 'call 212--555-1234 now', null],
        ['1', 'call 212-555-1234 now', '2125551234'],
        // a date
        ['49', 'am 30.12.2021 um', null],
        ['49', 'am 30-12-21 um', null],
        ['49', 'am 30 12 2021 um', '30122021'],
        // parentheses
        ['1', 'call (212)) 555-1234', null],
        ['1', 'call (212) 555-1234 now', '2125551234'],
    ];
    // Parentheses, counted from the left.
    for (const [text, balanced] of [['(1)(2)', true], ['((1))', false], [')1(', false], ['(1', false], ['1', true]])
        assert.equal(run(`dceBracesBalanced(${JSON.stringify(text)})`), balanced, text);
    for (const [country, text, number] of cases) {
        const found = numbersIn(context, text, { countryCode: country });
        assert.deepEqual(found.map((n) => n.call), number ? [number] : [], `${country}: ${text}`);
    }
});

test('the number to dial follows the country rules', () => {
    const cases = [
        // UK agent: a national number dialled as written, an international one with "+"
        ['44', 'Tel: 020 7946 0958.', '020 7946 0958', '02079460958'],
        ['44', 'Tel: +44 20 7946 0958', '+44 20 7946 0958', '+442079460958'],
        // UK agent: a foreign number behind the international prefix
        ['44', 'Tel: 00 33 1 42 68 53 00', '00 33 1 42 68 53 00', '0033142685300'],
        // US agent: area code in parentheses, and a number of another area code list
        ['1', 'Call (212) 555-1234 today', '(212) 555-1234', '2125551234'],
        ['1', 'Call 1-212-555-1234 today', '1-212-555-1234', '12125551234'],
        // the repeated country code in parentheses is dropped
        ['1', 'Call +1 (1) 780-456-5353', '+1 (1) 780-456-5353', '+17804565353'],
        // Irish agent: a freephone number needs no trunk prefix
        ['353', 'Freephone 1800 123 456 today', '1800 123 456', '1800123456'],
        // a national number of another country written without "+"
        ['1', 'Paris 33 1 42 68 53 00 office', '33 1 42 68 53 00', '+33142685300'],
    ];
    for (const [country, text, shown, call] of cases) {
        const found = numbersIn(context, text, { countryCode: country });
        assert.deepEqual(found, [{ text: shown, call }], `${country}: ${text}`);
    }
    // Not numbers of the agent's country: a seven-digit US number without its area code.
    assert.deepEqual(numbersIn(context, 'ext 555-1234 today', { countryCode: '1' }), []);
});

test("only the agent's own pattern when it is forced", () => {
    const settings = { countryCode: '44', regexp: 'ID [0-9]{3} [0-9]{3}', useOnlyUserRegexp: true };
    assert.deepEqual(numbersIn(context, 'ID 123 456 or 020 7946 0958', settings),
        [{ text: 'ID 123 456', call: 'ID123456' }]);
    // Not forced: the agent's pattern applies only where nothing else was found.
    settings.useOnlyUserRegexp = false;
    assert.deepEqual(numbersIn(context, 'ID 123 456 or 020 7946 0958', settings).map((n) => n.call),
        ['02079460958']);
    assert.deepEqual(numbersIn(context, 'ID 123 456 only', settings).map((n) => n.call), ['ID123456']);
});

test('the exclusion list becomes one pattern', () => {
    const patterns = [
        ['', ''],
        ['*.example.com/*', '.*\\.example\\.com\\/.*'],
        ['https://*.example.com/*, http://intra?.local/*', '^https:\\/\\/.*\\.example\\.com\\/.*|^http:\\/\\/intra.\\.local\\/.*'],
        ['a\\*b, c\\d', 'a\\*b|c\\\\d'],
    ];
    for (const [list, pattern] of patterns)
        assert.equal(run(`dcePageScanner.exclusionPattern(${JSON.stringify(list)})`), pattern, list);
    const excluded = (address, list) =>
        run(`dcePageScanner.isExcluded(${JSON.stringify(address)}, ${JSON.stringify(list)})`);
    const list = '*.example.com/*, *intranet*';
    assert.equal(excluded('https://www.example.com/page', list), true);
    assert.equal(excluded('http://my-intranet.local/', list), true);
    assert.equal(excluded('https://other.org/', list), false);
    assert.equal(excluded('https://WWW.EXAMPLE.COM/', 'https://www.example.com/*'), false);
    assert.equal(excluded('https://other.org/', ''), false);
});

test('the shipped dial-code table', () => {
    const store = run('dcePageScanner.CountryDataStore');
    const codes = Object.keys(store);
    assert.ok(codes.length >= 200, `${codes.length} rows`);
    for (const code of codes) {
        const entry = /^([0-9]+):(.+)$/.exec(store[code]);
        assert.ok(entry, `${code}: ${store[code]}`);
        assert.doesNotThrow(() => new RegExp(entry[2]), code);
    }
    assert.equal(store[44], '00:(^(?<local>[0]{1}){0,1}[1-9]{1}[0-9]{8,10}$)');
    assert.match(store[1], /^011:/);
    assert.match(store[7], /^810:\(\^\(\?<local>8\)/);
    assert.match(store[353], /\(\?<special>/);
});
