/*
 * Makes a bound reader out of an unbound one: it finds and checks the stamp block, copies the
 * program, takes off any signature, appends the issue data and writes the stamp last. `bound` is
 * left alone until the layout has succeeded.
 */
#include "binding.h"

#include <algorithm>

#include "layout.h"
#include "executable_image.h"
#include "stamp_patch.h"

namespace {

// What a reader carries before anything is bound onto it.
bool is_unbound(const StampedBlock& b) {
  static const uint8_t kNoStamp[sizeof b.block.stamp] = {};
  return b.stamp_crc == 0 && b.block.header_offset == 0 &&
         std::equal(std::begin(b.block.stamp), std::end(b.block.stamp), kNoStamp);
}

}  // namespace

bool bind_issue(const std::vector<uint8_t>& reader, const IssueOutline& outline,
                const StampBytes& stamp, std::vector<uint8_t>* bound, std::string* error,
                bool* signature_removed) {
  size_t at = 0;
  if (!find_stamp_block(reader, &at, error)) {
    *error = "not a reader quire-bind can bind onto: " + *error;
    return false;
  }
  const StampedBlock block = read_stamped_block(reader, at);
  if (block.stamp_crc != 0) {
    *error = "the reader already carries an issue; bind onto an unbound reader";
    return false;
  }
  // A checksum that is set was refused above with its own message, so this catches a leftover
  // stamp or header_offset.
  if (!is_unbound(block)) {
    *error = "the reader's stamp block is not in the unbound state (its stamp or header_offset is set); "
             "bind onto a reader as it is built";
    return false;
  }
  std::vector<uint8_t> program = reader;
  bool was_signed = false;
  if (!remove_signature(&program, &was_signed, error)) {
    *error = "a signed reader quire-bind cannot bind onto: " + *error;
    return false;
  }
  if (signature_removed) *signature_removed = was_signed;
  IssueLayout layout;
  // The signature must be off by now: the layout starts from the program's final size. With 1000
  // bytes of program, the first byte of layout.data lands at file position 1000.
  if (!lay_out_issue(outline, program.size(), &layout, error)) return false;
  *bound = std::move(program);
  bound->insert(bound->end(), layout.data.begin(), layout.data.end());
  write_stamp(bound, at, stamp, layout.header_offset);
  return true;
}
