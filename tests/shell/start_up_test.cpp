// Start-up inside the test process: the notice, the argument rule, the stamp
// check, the hooks it installs and how they are undone.
#include <csignal>
#include <string>

#include "container/stamp_block.h"
#include "platform/keyboard.h"
#include "shell/keyboard_guard.h"
#include "shell/reader.h"
#include "shell/stamp_check.h"
#include "support/machine.h"

namespace {

const std::string kNotice = "quire: a reader for one magazine issue.\n\n";

class StartUpTest : public MachineTest {
 protected:
  int run(std::vector<const char*> args) {
    std::vector<char*> argv;
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    return exit_status_of(
        [&] { exit_program(reader_main(static_cast<int>(args.size()), argv.data())); });
  }
};

TEST_F(StartUpTest, ArgumentsGetTheUsageText) {
  EXPECT_EQ(run({"quire", "x"}), kExitDone);
  EXPECT_EQ(console_recent_output(),
            kNotice + "Usage:\n  just run the dang thing. No arguments.\n");
  EXPECT_EQ(get_keyboard_vector(), &bios_keyboard_handler) << "the exit routine restores it";
}

TEST_F(StartUpTest, AnUnboundReaderSaysSo) {
  // This test program carries the block as built: stamp_crc 0.
  EXPECT_EQ(run({"quire"}), kExitFailure);
  EXPECT_EQ(console_recent_output(), kNotice + "You have to add data for this to work right.\n");
  EXPECT_EQ(get_keyboard_vector(), &bios_keyboard_handler);
}

TEST_F(StartUpTest, TheChecksumCoversTheWholeBlock) {
  auto crc_of_block = [] {
    return stamp_checksum(reinterpret_cast<const uint8_t*>(&reader_stamp.block),
                          sizeof(StampBlock));
  };
  reader_stamp.block.header_offset = 1234;
  reader_stamp.stamp_crc = crc_of_block();
  check_stamp();  // returns: intact

  uint8_t* bytes = reinterpret_cast<uint8_t*>(&reader_stamp.block);
  for (size_t at : {size_t{0}, size_t{1}, size_t{10}, size_t{22}, size_t{25}, size_t{29}}) {
    start("");
    reader_stamp.block.header_offset = 1234;
    reader_stamp.stamp_crc = crc_of_block();
    bytes[at] ^= 0x01;
    EXPECT_EQ(exit_status_of([] { check_stamp(); }), kExitFailure) << "byte " << at;
    EXPECT_EQ(console_recent_output(),
              "This hypertext has become corrupted.\nPlease get a fresh copy.\n")
        << "byte " << at;
  }
}

TEST_F(StartUpTest, TheInterruptSignalNeverEndsTheRun) {
  run({"quire"});
  // Installed at start-up and again by every call, so a second one is
  // harmless too.
  std::raise(SIGINT);
  std::raise(SIGINT);
  struct sigaction now = {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, &on_interrupt_signal);
}

}  // namespace
