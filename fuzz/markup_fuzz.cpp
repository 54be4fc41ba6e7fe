// libFuzzer harness for quire-bind's markup conversion: any text either
// becomes a text object or is refused with a message naming the file; the
// first byte gives the font count and the starting style. How to
// build and run it is written in this folder's CMakeLists.txt.
#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/error.h"
#include "convert/markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  convert::MarkupOptions options;
  options.font_count = 1 + data[0] % 16;
  options.start.font = data[0] % options.font_count;
  options.start.ink = data[0] >> 4;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    convert::convert_markup(text, "text.txt", options);
  } catch (const convert::ConvertError& e) {
    if (std::string(e.what()).rfind("text.txt", 0) != 0) __builtin_trap();
  }
  return 0;
}
