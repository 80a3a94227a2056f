#pragma once

#include <string>
#include <utility>
#include <variant>

namespace quarn {

// What went wrong, in words a caller can pass on: a stable code for branching and a message for people.
struct Error {
  std::string code;
  std::string message;
};

// A value or an error. g++ 12 has no std::expected; this is the small subset the project uses.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Error error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  const Error& error() const { return std::get<Error>(state_); }

  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

 private:
  std::variant<T, Error> state_;
};

// Result of work that yields nothing but may fail.
struct Unit {};
using Status = Result<Unit>;

inline Status success() { return Unit{}; }
inline Error make_error(std::string code, std::string message) {
  return Error{std::move(code), std::move(message)};
}

}  // namespace quarn
