// Paces the scan's loops: after 50 ms of continuous work the scan yields to
// the page for 25 ms. A scan starts with one second of credit.
function AsyncSequence() {
    this._deadline = Date.now() + dceConfig.firstSliceCreditMs + dceConfig.sliceMs;
}

// A promise to await before the next step when the slice is used up, else null.
AsyncSequence.prototype.pace = function () {
    if (Date.now() < this._deadline)
        return null;
    var self = this;
    return new Promise(function (resolve) {
        setTimeout(function () {
            self._deadline = Date.now() + dceConfig.sliceMs;
            resolve();
        }, dceConfig.yieldMs);
    });
};
