// Rescans the document 500 ms after its last change. Changes the scanner
// makes itself are not counted.
function DOMWatcher(doc, rescan) {
    var timer = null;
    this._observer = new MutationObserver(function () {
        if (dcePageScanner.scanning)
            return;
        if (timer !== null)
            clearTimeout(timer);
        timer = setTimeout(function () {
            timer = null;
            rescan();
        }, dceConfig.rescanDelayMs);
    });
    this._observer.observe(doc, { childList: true, subtree: true, characterData: true });
}

// Drops the changes of the scan that just ended.
DOMWatcher.prototype.forgetChanges = function () {
    this._observer.takeRecords();
};
