#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/common/places.h"
#include "host/common/preview_link.h"
#include "platform/runtime.h"

namespace {

constexpr const char* kNoticeWord = "notice";

}  // namespace

void PreviewLink::open_from_environment() {
  const std::string text = environment_text("QUIRE_PREVIEW_FD");
  if (text.empty()) return;
  char* end = nullptr;
  const long fd = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || fd < 3 || fd > 1 << 20) return;
  // Only a socket: a descriptor named by mistake is left alone.
  int type = 0;
  socklen_t size = sizeof type;
  if (getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_TYPE, &type, &size) != 0) return;
  fd_ = static_cast<int>(fd);
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  fcntl(fd_, F_SETFD, FD_CLOEXEC);
}

void PreviewLink::close_link() {
  close(fd_);
  fd_ = -1;
}

void PreviewLink::tell_place(const ReaderPlace& place) {
  if (fd_ < 0 || !place.shown || place.generation == told_generation_) return;
  const std::string line = "place " + format_place(place_of(place)) + "\n";
  const ssize_t sent = send(fd_, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent == static_cast<ssize_t>(line.size())) told_generation_ = place.generation;
  else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) close_link();
}

bool PreviewLink::take_notice(std::string* notice) {
  bool taken = false;
  char buffer[512];
  while (fd_ >= 0) {
    const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      close_link();
      break;
    }
    if (got < 0) break;
    received_.append(buffer, static_cast<size_t>(got));
    for (size_t end; (end = received_.find('\n')) != std::string::npos; received_.erase(0, end + 1)) {
      const std::string line = received_.substr(0, end);
      const size_t word = std::char_traits<char>::length(kNoticeWord);
      if (line.compare(0, word, kNoticeWord) != 0 || (line.size() > word && line[word] != ' ')) continue;
      *notice = line.size() > word ? line.substr(word + 1) : "";
      taken = true;
    }
    // A line longer than any notice is no line of ours.
    if (received_.size() > 4096) received_.clear();
  }
  return taken;
}

PreviewLink& preview_link() {
  static PreviewLink link;
  return link;
}
