#include "objects.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

bool starts_with(const std::vector<uint8_t>& bytes, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return bytes.size() >= n && std::memcmp(bytes.data(), prefix, n) == 0;
}

std::string join(const std::string& dir, const std::string& path) {
  if (path.empty() || path[0] == '/' || dir.empty()) return path;
  return dir + "/" + path;
}

}  // namespace

bool read_whole_file(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    *error = "cannot read '" + path + "': " + std::strerror(errno);
    return false;
  }
  const std::streamoff size = in.tellg();
  bytes->resize(size > 0 ? static_cast<size_t>(size) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  if (size < 0 || !in) {
    *error = "cannot read '" + path + "'";
    return false;
  }
  return true;
}

bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           bool executable, std::string* error) {
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    *error = "cannot create a file beside '" + path + "': " + std::strerror(errno);
    return false;
  }
  auto fail = [&](const char* what) {
    *error = std::string(what) + " '" + temp + "': " + std::strerror(errno);
    close(fd);
    unlink(temp.c_str());
    return false;
  };
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write");
    done += static_cast<size_t>(n);
  }
  // mkstemp made it 0600; give it what a new file would get.
  const mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd, (executable ? 0777 : 0666) & ~mask) != 0) return fail("cannot set the mode of");
  if (fsync(fd) != 0) return fail("cannot write");
  if (close(fd) != 0) {
    unlink(temp.c_str());
    *error = "cannot write '" + temp + "': " + std::strerror(errno);
    return false;
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    *error = "cannot rename '" + temp + "' to '" + path + "': " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}

bool load_object(ObjectKind, const std::string& base_dir, const std::string& path,
                 ObjectFile* object, std::string* error) {
  object->path = path;
  return read_whole_file(join(base_dir, path), &object->bytes, error);
}

std::string object_signature_problem(ObjectKind kind, const std::vector<uint8_t>& bytes) {
  switch (kind) {
    case ObjectKind::kPicture:
      if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) return "";
      return "not a GIF picture (no GIF87a or GIF89a signature)";
    case ObjectKind::kFont:
      if (starts_with(bytes, "MZ")) return "";
      return "not a .FON font library (no MZ signature)";
    case ObjectKind::kText: return "";
  }
  return "";
}

ObjectKind object_kind_of_item(uint8_t item_kind) {
  return kind_is_picture(item_kind) ? ObjectKind::kPicture : ObjectKind::kText;
}
