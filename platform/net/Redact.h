#pragma once
// The log redacts every line itself now; the network code's includes of this header stay valid.
#include "platform/core/Redact.h"
