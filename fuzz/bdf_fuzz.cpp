// libFuzzer harness for quire-bind's BDF conversion: any text either
// compiles into a .FON library that the reader's own font reader accepts, or
// is refused with a message naming the file. How to build and run it is
// written in this folder's CMakeLists.txt.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/bdf.h"
#include "convert/error.h"
#include "platform/fon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> library;
  try {
    library = convert::compile_bdf(text, "font.bdf");
  } catch (const convert::ConvertError& e) {
    if (std::string(e.what()).rfind("font.bdf", 0) != 0) __builtin_trap();
    return 0;
  }
  FntFont fonts[4];
  if (fon_find_fonts(library.data(), library.size(), fonts, 4) != 1) __builtin_trap();
  return 0;
}
