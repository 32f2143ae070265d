/*
 * Builds rifle keys by concatenation, so 3 gives "Gun3"; n is not checked against kFirstGun and
 * kLastGun.
 */
#include "state/progress_keys.h"

namespace hs::keys {

std::string gun(int n) { return "Gun" + std::to_string(n); }

}  // namespace hs::keys
