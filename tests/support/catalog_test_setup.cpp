// Test programs that log in through the catalogue: new password hashes take a
// few rounds instead of the programs' count, which one test checks on its own.
#include "catalog/password_hash.h"

namespace {
[[maybe_unused]] const bool kFewHashRounds = [] {
    tav::SetPasswordHashIterations(100);
    return true;
}();
}  // namespace
