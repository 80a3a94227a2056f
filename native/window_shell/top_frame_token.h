#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace quarn::shell {

// Every frame of a page can reach the bridge's message handler, but only the top frame gets the
// page script, and a frame of another origin cannot read the top frame's script. The page script
// therefore puts this token in front of every message: a message without it did not come from the
// top frame. 64 hexadecimal digits from the system's random source, new for every run.
Result<std::string> make_top_frame_token();

// Takes the token off the front of the message; false, leaving the message as it was, when the
// message does not begin with it.
bool take_top_frame_token(std::string_view& message, std::string_view token);

}  // namespace quarn::shell
