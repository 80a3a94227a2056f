#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::shell {

// Name of the script message handler that carries page commands.
inline constexpr std::string_view kBridgeHandlerName = "quarn";

// The page globals window.__QUARN_SHELL_INTERNALS__ (post, callbacks, deliver) and
// window.__QUARN_SHELL__ (version), followed by the plugins' own page scripts, each isolated so
// that one failing script does not stop the others. `post` puts the top frame's token in front of
// every message (see top_frame_token.h); the script is injected into the top frame only.
std::string page_script(const std::vector<std::string>& plugin_scripts,
                        std::string_view top_frame_token);

// The page global window.__QUARN_SHELL_RECOVERED__ (true, read-only). The shell injects it after
// the page script into the one document it loads again on its own once the page process died, so
// that page can tell the user; a normal start or reload never has it.
std::string recovered_page_script();

// The page global window.__QUARN_SHELL_STORAGE_SPACE__ ({freeBytes}, read-only): the free space
// for web storage as last told, so that a page knows it before its first write, which is before it
// can listen for the event that tells it later figures.
std::string storage_space_page_script(std::uint64_t free_bytes);

}  // namespace quarn::shell
