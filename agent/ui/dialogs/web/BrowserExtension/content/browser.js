// The page scanner: finds telephone numbers in the page and its same-origin
// frames and turns them into links that dial through the application.

// The exclusion list ("a, b" with the wildcards * and ?) as one pattern.
dcePageScanner.exclusionPattern = function (list) {
    var text = String(list || '');
    var out = '';
    for (var i = 0; i < text.length; i++) {
        var c = text.charAt(i);
        if (c === '\\') {
            var next = text.charAt(i + 1);
            if (next === '?' || next === '|' || next === '*') {
                out += '\\' + next;
                i++;
            } else {
                out += '\\\\';
            }
        } else if ('/.+^${}()|[]'.indexOf(c) >= 0) {
            out += '\\' + c;
        } else if (c === '*') {
            out += '.*';
        } else if (c === '?') {
            out += '.';
        } else {
            out += c;
        }
    }
    var entries = out.split(', ');
    var scheme = /^[A-Za-z][A-Za-z0-9+\-\\.]*:\\\/\\\//;
    if (entries.some(function (entry) { return scheme.test(entry); }))
        entries = entries.map(function (entry) { return scheme.test(entry) ? '^' + entry : entry; });
    return entries.join('|');
};

dcePageScanner.isExcluded = function (address, list) {
    var pattern = dcePageScanner.exclusionPattern(list);
    if (!pattern)
        return false;
    try {
        return new RegExp(pattern).test(address);
    } catch (e) {
        dceLog('the exclusion list is no valid pattern: ' + e);
        return false;
    }
};

// The numbers in a text, in order, as MatchedElements whose index and length
// give their place.
dcePageScanner.FindElements = function (text, properties, settings) {
    var found = [];
    var user = null;
    if (settings.regexp) {
        try {
            user = XRegExp.globalize(XRegExp(settings.regexp, properties.Flags));
        } catch (e) {
            dceLog('the agent\'s number pattern is no valid pattern: ' + e);
        }
    }
    if (!settings.useOnlyUserRegexp) {
        var pattern = XRegExp.globalize(XRegExp(MatchingPatterns.matchPattern(), properties.Flags));
        var match;
        while ((match = pattern.exec(text)) !== null) {
            var element = new MatchedElement(match, properties);
            if (element.ValidElement(true))
                found.push(element);
            if (match[0].length === 0)
                pattern.lastIndex++;
        }
        if (user && found.length === 0)
            found = dcePageScanner.userMatches(text, user, properties);
    } else if (user) {
        found = dcePageScanner.userMatches(text, user, properties);
    }
    return found;
};

// The matches of the agent's own pattern, each dialled without white space;
// one that overlaps an earlier one is left out.
dcePageScanner.userMatches = function (text, pattern, properties) {
    var found = [];
    var end = 0;
    var match;
    pattern.lastIndex = 0;
    while ((match = pattern.exec(text)) !== null) {
        if (match[0].length === 0) {
            pattern.lastIndex++;
            continue;
        }
        var element = new MatchedElement(match, properties);
        element.index = text.indexOf(match[0]);
        element.length = match[0].length;
        element.callElement = dceString.withoutWhiteSpace(match[0]);
        if (element.index >= end) {
            found.push(element);
            end = element.index + element.length;
        }
    }
    return found;
};

dcePageScanner.makeLink = function (doc, text, callElement) {
    var wrapper = doc.createElement(dceConfig.wrapperName);
    wrapper.className = dceConfig.wrapperClass;
    var link = doc.createElement('a');
    link.setAttribute('value', callElement);
    link.id = dceConfig.linkIdPrefix + (++dcePageScanner.linkCount);
    link.setAttribute('originalText', text);
    link.setAttribute('callElement', callElement);
    link.className = dceConfig.linkClass;
    link.textContent = text;
    link.addEventListener('click', function (event) {
        event.preventDefault();
        dceComms.makeCall(link.getAttribute('value'));
    });
    wrapper.appendChild(link);
    return wrapper;
};

function dceEnclosingLink(node) {
    for (var parent = node.parentNode; parent && parent.nodeType === 1; parent = parent.parentNode) {
        if (parent.tagName === 'A')
            return parent;
    }
    return null;
}

// A page link around a number becomes a plain block holding its children.
function dceUnlink(link) {
    var block = link.ownerDocument.createElement('div');
    block.style.all = 'unset';
    if (link.className)
        block.className = link.className;
    while (link.firstChild)
        block.appendChild(link.firstChild);
    link.parentNode.replaceChild(block, link);
}

// False when the page could not be changed; the scan then stops.
dcePageScanner.parseTextNode = function (node, properties, settings) {
    if (dceString.isBlank(node.nodeValue))
        return true;
    var text = dceString.normalised(node.nodeValue);
    var numbers = dcePageScanner.FindElements(text, properties, settings);
    if (numbers.length === 0)
        return true;
    try {
        var link = dceEnclosingLink(node);
        if (link)
            dceUnlink(link);
        var doc = node.ownerDocument;
        var parent = node.parentNode;
        var done = 0;
        numbers.forEach(function (number) {
            parent.insertBefore(doc.createTextNode(text.substring(done, number.index)), node);
            parent.insertBefore(dcePageScanner.makeLink(doc, text.substr(number.index, number.length),
                number.callElement), node);
            done = number.index + number.length;
        });
        parent.insertBefore(doc.createTextNode(text.substring(done)), node);
        parent.removeChild(node);
        return true;
    } catch (e) {
        console.log('ERROR parseTextNode: There was an error inserting the modified node. Exception is "' + e + '".');
        return false;
    }
};

// A tel: or callto: link whose address holds a valid number is wrapped once.
dcePageScanner.wrapDialLink = function (link, properties) {
    if (link.parentNode && link.parentNode.tagName === dceConfig.wrapperName.toUpperCase())
        return;
    var address = (link.getAttribute('href') || '').replace('%20', ' ').replace(/\s+/g, ' ');
    var numbers = dcePageScanner.FindElements(address, properties, { regexp: '', useOnlyUserRegexp: false });
    if (numbers.length === 0)
        return;
    var doc = link.ownerDocument;
    var wrapper = doc.createElement(dceConfig.wrapperName);
    wrapper.className = dceConfig.wrapperClass;
    link.setAttribute('originalText', address.substr(numbers[0].index, numbers[0].length));
    link.setAttribute('callElement', numbers[0].callElement);
    link.id = dceConfig.linkIdPrefix + (++dcePageScanner.linkCount);
    link.parentNode.replaceChild(wrapper, link);
    wrapper.appendChild(link);
};

dcePageScanner.parseContainerAsync = async function (doc, properties, settings, sequence) {
    var root = doc.body || doc.documentElement;
    if (!root)
        return true;
    var nodes = doc.evaluate(dceConfig.textNodePath(), root, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
    for (var i = 0; i < nodes.snapshotLength; i++) {
        var pause = sequence.pace();
        if (pause)
            await pause;
        if (!dcePageScanner.parseTextNode(nodes.snapshotItem(i), properties, settings))
            return false;
    }
    var links = Array.prototype.slice.call(doc.querySelectorAll('a[href]'));
    for (var j = 0; j < links.length; j++) {
        var href = links[j].getAttribute('href') || '';
        if (/^(tel|callto):/i.test(href))
            dcePageScanner.wrapDialLink(links[j], properties);
    }
    return true;
};

// The documents of the frames the page may reach; other origins are skipped.
function dceFrameDocuments(doc) {
    var documents = [];
    var frames = doc.querySelectorAll('iframe, frame');
    for (var i = 0; i < frames.length; i++) {
        try {
            var frameDoc = frames[i].contentDocument;
            if (frameDoc && frameDoc.body)
                documents.push(frameDoc);
        } catch (e) {
            // another origin
        }
    }
    return documents;
}

dcePageScanner.runScan = async function (properties, settings) {
    if (dcePageScanner.scanning)
        return;
    dcePageScanner.scanning = true;
    var started = Date.now();
    try {
        var sequence = new AsyncSequence();
        if (await dcePageScanner.parseContainerAsync(document, properties, settings, sequence)) {
            var frames = dceFrameDocuments(document);
            for (var i = 0; i < frames.length; i++) {
                if (!(await dcePageScanner.parseContainerAsync(frames[i], properties, settings, sequence)))
                    break;
            }
        }
    } finally {
        if (dcePageScanner.watcher)
            dcePageScanner.watcher.forgetChanges();
        dcePageScanner.scanning = false;
    }
    if (!dcePageScanner.watcher) {
        dcePageScanner.watcher = new DOMWatcher(document, function () {
            dcePageScanner.runScan(properties, settings);
        });
    }
    console.debug('Scan page time: ' + (Date.now() - started) + ' ms');
};

dcePageScanner.ParsePage = function (doc) {
    var address = String(doc.location ? doc.location.href : '');
    if (dceConfig.skippedContentType.test(doc.contentType || '') || dceConfig.skippedAddress.test(address))
        return;
    if (Object.keys(dcePageScanner.CountryDataStore).length === 0 &&
        typeof internalBrowser_countryDataStore !== 'undefined')
        dcePageScanner.CountryDataStore = internalBrowser_countryDataStore;
    if (Object.keys(dcePageScanner.CountryDataStore).length === 0) {
        console.log('ParsePage getCountryDataStore failed');
        return;
    }
    var settings = global_userSettings;
    if (dcePageScanner.isExcluded(address, settings.exclusionList))
        return;
    console.log('ParsePage Starting page scan, href=' + address);
    var rule = new CountryRule(settings.countryCode);
    if (!rule.Valid) {
        console.log('ParsePage::Country not valid');
        return;
    }
    var properties = new MatchingProperties(new ILocale(rule, {}, {}, {}), false, true);
    return dcePageScanner.runScan(properties, settings);
};

dcePageScanner.doScanPage = function () {
    return dcePageScanner.ParsePage(document);
};
