// A child that ends with a sanitizer report, for the test that the
// end-to-end support fails on one: "planted" writes a report line and ends
// with the reader's own status 1; "heap" and "overflow" commit a real heap
// overflow and a real signed overflow (run only in sanitizer builds).
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

int main(int argc, char** argv) {
  const char* what = argc > 1 ? argv[1] : "";
  if (std::strcmp(what, "planted") == 0) {
    std::fprintf(stderr, "==1==ERROR: AddressSanitizer: heap-buffer-overflow (planted)\n");
    return 1;
  }
  volatile size_t past = 16;
  if (std::strcmp(what, "heap") == 0) {
    std::vector<char> bytes(16);
    return bytes.data()[past];
  }
  if (std::strcmp(what, "overflow") == 0) {
    volatile int large = std::numeric_limits<int>::max();
    return large + static_cast<int>(past) > 0 ? 1 : 0;
  }
  return 1;
}
