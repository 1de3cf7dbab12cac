// A sanitized program with leaks of its own, built like every program of the test build (with the
// build's leak suppressions): LeakSanitizer must still report them and fail the program.
#include <cstdio>

namespace {

// Allocates blocks and drops every pointer to them.
[[gnu::noinline]] void LeakBlocks() {
  for (int i = 0; i < 8; ++i) {
    char* volatile block = new char[96];
    block[0] = static_cast<char>(i);
    block = nullptr;
  }
}

}  // namespace

int main() {
  LeakBlocks();
  std::puts("leaked 8 blocks");
  return 0;
}
