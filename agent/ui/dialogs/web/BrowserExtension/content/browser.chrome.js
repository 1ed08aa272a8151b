// Starts the scanner in the application's browser: once per document, when
// it has a body, and opens the channel that clicks dial through.
(function () {
    if (!dceBrowser.EMBEDDED || document.dceScannerStarted)
        return;
    document.dceScannerStarted = true;
    dceComms.open();
    var started = false;
    function start() {
        if (started || !document.body)
            return;
        started = true;
        dcePageScanner.doScanPage();
    }
    if (document.body) {
        start();
    } else {
        document.addEventListener('DOMContentLoaded', start);
        window.addEventListener('load', start);
    }
})();
