// Where the scripts run. The application's browser defines isInternalBrowser
// before them; everything the scanner does below is that embedded mode.
var dceBrowser = {
    EMBEDDED: typeof isInternalBrowser !== 'undefined',
    CHROME: false,
    SAFARI: false,
    FIREFOX: false
};

// The scanner's shared state. Kept when the scripts run again in the same
// document, so that link ids keep counting and one scan runs at a time.
var dcePageScanner = (typeof dcePageScanner !== 'undefined' && dcePageScanner) || {
    CountryDataStore: [],
    linkCount: 0,
    scanning: false,
    watcher: null
};

// The agent's click-to-dial settings, as the host gave them.
var global_userSettings = (typeof internalBrowser_userSettings !== 'undefined' && internalBrowser_userSettings) || {
    countryCode: '',
    regexp: '',
    useOnlyUserRegexp: false,
    exclusionList: ''
};

function dceLog(text) {
    console.log('dcePageScanner::' + text);
}
