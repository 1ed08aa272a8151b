#pragma once
// The headers that every dialog and transaction rests on.
#include "sip/msg/AddressHeaders.h"
#include "sip/msg/ContactHeader.h"
#include "sip/msg/ContentTypeHeader.h"
#include "sip/msg/HeaderShapes.h"
#include "sip/msg/SimpleHeaders.h"
#include "sip/msg/ViaHeader.h"
