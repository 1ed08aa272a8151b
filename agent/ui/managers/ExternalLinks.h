#pragma once
// Which links the UI managers hand to the desktop's browser: only web
// addresses (http and https). Other schemes ("file:", "javascript:", custom
// handlers) would let a link from a server or another program start local
// handlers, so they are refused with a WRN line.
#include <QString>

bool IsWebLink(const QString& url);
