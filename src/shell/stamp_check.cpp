/*
 * Compares the stored checksum with one computed over the block's bytes. A stored 0 counts as no
 * issue attached and gets its own message before the block is read.
 */
#include "shell/stamp_check.h"

#include "container/stamp_block.h"
#include "platform/runtime.h"

void check_stamp() {
  const uint32_t stored = read_stamp_crc();
  if (stored == 0) {
    console_print("You have to add data for this to work right.\n");
    exit_program(kExitFailure);
  }
  uint8_t block[sizeof(StampBlock)];
  read_stamp_bytes(block);
  if (stamp_checksum(block, sizeof block) != stored) {
    console_print("This hypertext has become corrupted.\n");
    console_print("Please get a fresh copy.\n");
    exit_program(kExitFailure);
  }
}
