#pragma once

#include <memory>
#include <string>

namespace quarn::shell::gtk {

// What a copy hands to other programs: its text and, when the web view kept one, its record.
struct CopiedForms {
  std::shared_ptr<const std::string> text;
  std::shared_ptr<const std::string> web_view_record;
};

// Owns the X11 CLIPBOARD selection for a copied text over a connection of its own, and serves every
// reader itself, watched from the main loop without ever waiting on a reader: large texts go in
// increments, one each time the reader has taken the last; a reader whose window goes away, or that
// takes nothing for a while, is dropped, so a later reader never sees its increments.
class X11TextOwner {
 public:
  // None when the display cannot be reached.
  static std::unique_ptr<X11TextOwner> open(const std::string& display_name);
  ~X11TextOwner();
  X11TextOwner(const X11TextOwner&) = delete;
  X11TextOwner& operator=(const X11TextOwner&) = delete;

  // Takes the selection for this copy; holds nothing when the X server gave it to nobody.
  void own(CopiedForms copied);

 private:
  struct State;
  explicit X11TextOwner(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace quarn::shell::gtk
