#pragma once

#include <functional>
#include <string_view>

namespace quarn::log {

enum class Level { trace, debug, info, warn, error };

// Receives every record at or above the sink's minimum level. Called on the thread that logged.
using Sink = std::function<void(Level level, std::string_view message)>;

// Nothing is written anywhere until a sink is installed: a library must not print on its own.
void install_sink(Sink sink, Level minimum = Level::trace);
void remove_sink();

void write(Level level, std::string_view message);
inline void trace(std::string_view message) { write(Level::trace, message); }
inline void debug(std::string_view message) { write(Level::debug, message); }
inline void info(std::string_view message) { write(Level::info, message); }
inline void warn(std::string_view message) { write(Level::warn, message); }
inline void error(std::string_view message) { write(Level::error, message); }

std::string_view level_name(Level level);

}  // namespace quarn::log
