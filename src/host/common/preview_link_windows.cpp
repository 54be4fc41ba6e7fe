// quire-bind previews only Linux readers: on Windows there is no link.
#include "host/common/preview_link.h"

void PreviewLink::open_from_environment() {}
void PreviewLink::close_link() {}
void PreviewLink::tell_place(const ReaderPlace&) {}
bool PreviewLink::take_notice(std::string*) { return false; }

PreviewLink& preview_link() {
  static PreviewLink link;
  return link;
}
