// The process entry. The program reads no argument, environment variable or file of its own.
#include <exception>
#include <iostream>

#include "src/lib.hpp"

int main() {
  try {
    return corvane::start();
  } catch (const std::exception& e) {
    // A fatal error on the entry thread: one line, then the start-up failure status.
    std::cerr << "fatal error: " << e.what() << std::endl;
  } catch (...) {
    std::cerr << "fatal error: unknown exception" << std::endl;
  }
  return 101;
}
