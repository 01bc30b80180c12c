/*
 * Keeps one process-wide, non-owning transport pointer; installing null removes it.
 */
#include "engine/requests/TileTransport.h"

namespace {
TileTransport* installed = nullptr;
}

TileTransport* TileTransport::current() {
    return installed;
}
void TileTransport::install(TileTransport* transport) {
    installed = transport;
}
