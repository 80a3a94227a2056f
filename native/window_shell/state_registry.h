#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace quarn::shell {

// State that plugins and the application share, one value per type, stored while the application is
// built and looked up afterwards. Main thread only.
class StateRegistry {
 public:
  // Stores the value unless one of that type is already there; tells whether it was stored.
  template <typename T>
  bool manage(std::shared_ptr<T> value) {
    return values_.emplace(std::type_index(typeid(T)), std::move(value)).second;
  }

  template <typename T>
  std::shared_ptr<T> try_get() const {
    const auto found = values_.find(std::type_index(typeid(T)));
    if (found == values_.end()) return nullptr;
    return std::static_pointer_cast<T>(found->second);
  }

  // Looking up state that was never stored is a programming error that no caller can recover from.
  template <typename T>
  std::shared_ptr<T> get() const {
    auto value = try_get<T>();
    if (!value) {
      std::fprintf(stderr, "state requested before it was stored: %s\n", typeid(T).name());
      std::abort();
    }
    return value;
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace quarn::shell
