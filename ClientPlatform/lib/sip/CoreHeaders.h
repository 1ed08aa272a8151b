#pragma once
// The headers that every dialog and transaction rests on.
#include "sip/AddressHeaders.h"
#include "sip/ContactHeader.h"
#include "sip/ContentTypeHeader.h"
#include "sip/HeaderShapes.h"
#include "sip/SimpleHeaders.h"
#include "sip/ViaHeader.h"
