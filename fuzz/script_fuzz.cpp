// libFuzzer harness for the input-script parser: any text either parses
// into steps whose fields lie in their ranges, or is refused with the line
// that failed. How to build and run it is written in this folder's
// CMakeLists.txt.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptStep> steps;
  std::string error;
  if (!parse_script(text, &steps, &error)) {
    if (error.rfind("script line ", 0) != 0) __builtin_trap();
    return 0;
  }
  for (const ScriptStep& step : steps) {
    if (step.line < 1) __builtin_trap();
    if (step.kind == ScriptStep::kWait && step.ms < 0) __builtin_trap();
    if ((step.kind == ScriptStep::kDown || step.kind == ScriptStep::kUp) &&
        step.button != 1 && step.button != 2 && step.button != 4)
      __builtin_trap();
    if (step.kind == ScriptStep::kMove &&
        (step.x < -32768 || step.x > 32767 || step.y < -32768 || step.y > 32767))
      __builtin_trap();
  }
  return 0;
}
