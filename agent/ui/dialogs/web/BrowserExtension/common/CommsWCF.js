// The way to the application: the channel object "BrowserHandler" over the
// engine's standard transport. A call made before the channel is up waits
// for it.
var dceComms = (typeof dceComms !== 'undefined' && dceComms) || (function () {
    var handler = null;
    var waiting = [];
    var opened = false;
    function open() {
        if (opened)
            return;
        if (typeof qt === 'undefined' || !qt.webChannelTransport || typeof QWebChannel === 'undefined') {
            dceLog('no channel to the application');
            return;
        }
        opened = true;
        new QWebChannel(qt.webChannelTransport, function (channel) {
            handler = channel.objects.BrowserHandler;
            waiting.splice(0).forEach(function (number) { handler.makeCall(number); });
        });
    }
    return {
        open: open,
        makeCall: function (number) {
            if (handler)
                handler.makeCall(number);
            else
                waiting.push(number);
        }
    };
})();
