#pragma once

#include <memory>
#include <string>

#include "window_shell/gtk/copied_forms.h"

namespace quarn::shell::gtk {

// Owns the X11 CLIPBOARD selection for a copied text over a connection of its own, and serves every
// reader itself, watched from the main loop without ever waiting on a reader: large texts go in
// increments, one each time the reader has taken the last; a reader whose window goes away, or that
// takes nothing for a while, is dropped, so a later reader never sees its increments.
class X11TextOwner final : public CopiedTextOwner {
 public:
  // None when the display cannot be reached.
  static std::unique_ptr<X11TextOwner> open(const std::string& display_name);
  ~X11TextOwner() override;
  X11TextOwner(const X11TextOwner&) = delete;
  X11TextOwner& operator=(const X11TextOwner&) = delete;

  // Takes the selection for this copy; holds nothing when the X server gave it to nobody.
  void own(CopiedForms copied) override;

 private:
  struct State;
  explicit X11TextOwner(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace quarn::shell::gtk
