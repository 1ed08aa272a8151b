// The scanner's fixed settings.
var dceConfig = {
    // Text inside these is never touched.
    skippedElements: ['noscript', 'option', 'script', 'style', 'title', 'textarea'],
    skippedIds: ['WzTtDiV', 'qeltoQuickCallButton'],
    skippedClasses: ['dcelink', 'sketchy-text-content-text'],
    // Pages that are never scanned.
    skippedContentType: /((text|application)\/xml)/i,
    skippedAddress: /(\/selectPageLocale\.(html|htm))/i,
    wrapperName: 'razozurivadi',
    wrapperClass: 'contentWrapper',
    linkClass: 'dcelink',
    linkIdPrefix: 'dceLink-',
    dateFormats: ['DD.MM.YYYY', 'DD-MM-YYYY', 'DD/MM/YYYY', 'MM.DD.YYYY', 'MM-DD-YYYY', 'MM/DD/YYYY',
        'YYYY.MM.DD', 'YYYY-MM-DD', 'YYYY/MM/DD', 'DD.MM.YY', 'DD-MM-YY', 'DD/MM/YY'],
    rescanDelayMs: 500,
    sliceMs: 50,
    yieldMs: 25,
    firstSliceCreditMs: 1000
};

// The path of the text nodes a scan may change.
dceConfig.textNodePath = function () {
    var conditions = [];
    this.skippedElements.forEach(function (name) { conditions.push(name); });
    this.skippedIds.forEach(function (id) { conditions.push("*[@id='" + id + "']"); });
    this.skippedClasses.forEach(function (name) {
        conditions.push("*[contains(concat(' ', normalize-space(@class), ' '), ' " + name + " ')]");
    });
    // A tel: or callto: link keeps its own address: it is wrapped, not rewritten.
    conditions.push("a[starts-with(@href, 'tel:') or starts-with(@href, 'callto:')]");
    return './/text()[not(ancestor::' + conditions.join(') and not(ancestor::') + ')]';
};
