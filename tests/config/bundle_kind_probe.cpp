// Prints the package kind recorded in this executable's bundle-kind marker, or "none".
#include <cstdio>

#include "config/bundle_marker.hpp"

int main() {
  const auto kind = corvane::config::bundle_kind();
  const auto name = kind ? corvane::config::bundle_kind_name(*kind) : "none";
  std::printf("%.*s\n", static_cast<int>(name.size()), name.data());
  return 0;
}
