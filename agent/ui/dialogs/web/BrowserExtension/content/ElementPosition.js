// Where an accepted number sits in the searched text: after the head and any
// leading ".", "-" and white space, and without the tail.
function ElementPosition(match) {
    var groups = match.groups || {};
    var head = groups.head || '';
    var tail = groups.tail || '';
    var rest = match[0].substring(head.length, match[0].length - tail.length);
    var lead = /^[.\-\s]*/.exec(rest)[0].length;
    this.index = match.index + head.length + lead;
    this.length = rest.length - lead;
}
