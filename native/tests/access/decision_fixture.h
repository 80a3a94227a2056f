/*
 * Supplies access tests with one authority, built once per process and shared, plus a fresh
 * AuthorityAccessDecision over it for each test, so picks one test admits never reach the next.
 * message_of flattens a Status to "admitted" or to its error message, so tests can compare either
 * outcome as one string.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/context/access/access_authority_builder.h"
#include "window_shell/access/authority_access_decision.h"

namespace quarn::shell {

// The program's own authority and a decision over it.
class ProgramDecision : public ::testing::Test {
 protected:
  static const AccessAuthority& authority() {
    static const std::shared_ptr<const AccessAuthority> built = [] {
      auto authority = context::build_access_authority();
      EXPECT_TRUE(authority);
      return std::move(authority).value();
    }();
    return *built;
  }

  AuthorityAccessDecision decision{authority()};
};

inline std::string message_of(const Status& status) {
  return status ? std::string("admitted") : status.error().message;
}

}  // namespace quarn::shell
