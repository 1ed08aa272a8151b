// The pattern of a telephone number in page text: what may stand before it
// (head), the number with its named parts, and what may follow it (tail).
var MatchingPatterns = {
    head: '((?<head>[\\.\\s]*|^|[^\\$\\£\\w])',
    number: '(' +
        '(?<country>\\({0,1}\\+[0-9]{1,3}\\){0,1}){0,1}' +
        '(?<seperator>\\s{0,1}[/\\.\\-–]{0,1}\\s{0,1})' +
        '(?<code>\\([0-9]{0,6}\\)){0,1}' +
        '(?<body>\\s{0,1}[/\\.\\-–0-9\\s\\(\\)]*[0-9]{1,15})' +
        ')',
    tail: '(?<tail>[^@\\$\\£\\w]|$))',
    matchPattern: function () {
        return this.head + this.number + this.tail;
    }
};
