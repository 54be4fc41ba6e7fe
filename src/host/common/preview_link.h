// The link between a reader and the quire-bind preview that runs it, for
// the preview's watch: quire-bind passes one end of a socket pair and names
// it in QUIRE_PREVIEW_FD. Over it the reader says where it stands, a line
// "place 4B-a3" (places.h) each time it settles somewhere new, so that a
// reader restarted on a rebuilt issue opens there again (QUIRE_AT); and
// quire-bind sends lines "notice TEXT" that the window's title shows after
// the name ("notice" alone takes it away): why a rebuild failed.
//
// Without QUIRE_PREVIEW_FD there is no link and nothing here does anything.
// Nothing here ever waits: a line that cannot be sent at once waits for the
// next place, and a preview that has gone closes the link.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine.h"

class PreviewLink {
 public:
  // Takes the descriptor QUIRE_PREVIEW_FD names, if any.
  void open_from_environment();
  bool is_open() const { return fd_ >= 0; }

  // Says where the reader stands when that has changed since it was last
  // said (the place's generation tells).
  void tell_place(const ReaderPlace& place);

  // The newest notice received since the last call: true and *notice set
  // ("" to take it away), false when none came.
  bool take_notice(std::string* notice);

 private:
  void close_link();

  int fd_ = -1;
  uint64_t told_generation_ = ~0ull;
  std::string received_;  // part of a line
};

// The one link of the run.
PreviewLink& preview_link();
