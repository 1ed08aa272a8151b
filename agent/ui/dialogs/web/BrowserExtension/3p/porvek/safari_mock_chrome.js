// The extension's scripts also serve a desktop browser whose extension
// interface differs; inside the application's own browser there is none.
var SAFARI = false;
