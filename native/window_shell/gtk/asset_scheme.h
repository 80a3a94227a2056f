#pragma once

#include <webkit/webkit.h>

#include "window_shell/platform.h"

namespace quarn::shell::gtk {

// Serves app://localhost/… from the client's assets; secure and CORS-enabled, so the pages are a
// secure context and may call loopback servers that answer CORS for their origin.
void register_asset_scheme(WebKitWebContext* context, PlatformClient& client);

}  // namespace quarn::shell::gtk
