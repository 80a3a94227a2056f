#pragma once

#include <memory>
#include <string>

namespace quarn::shell::gtk {

// What a copy hands to other programs: its text and, when the web view kept one, its record.
struct CopiedForms {
  std::shared_ptr<const std::string> text;
  std::shared_ptr<const std::string> web_view_record;
};

// Hands a copy to other programs so that no reader, however it misbehaves, can make the main loop
// wait: one way for each kind of display.
class CopiedTextOwner {
 public:
  virtual ~CopiedTextOwner() = default;
  // Serves this copy from now on, in place of the one before.
  virtual void own(CopiedForms copied) = 0;
};

}  // namespace quarn::shell::gtk
