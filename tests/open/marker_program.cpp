// Stands for a sender's own program with an issue bound onto it: it carries
// a reader's stamp block, so quire-bind binds onto it, and when it runs it
// writes the file that MARKER_FILE names. quire-open must never run it.
#include <cstdio>
#include <cstdlib>

#include "container/stamp_block.h"

int main() {
  const char* marker = std::getenv("MARKER_FILE");
  if (!marker) return 9;
  FILE* file = std::fopen(marker, "w");
  if (!file) return 9;
  // Naming the stamp block keeps it in the program.
  std::fprintf(file, "the sender's program ran (stamp_crc %08x)\n",
               static_cast<unsigned>(read_stamp_crc()));
  std::fclose(file);
  return 0;
}
