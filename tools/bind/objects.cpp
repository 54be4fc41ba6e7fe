/*
 * Finds and reads the files named as objects, and compares their first bytes with the signature of
 * their kind. load_object resolves the name through object_path but does not look at the
 * signature; object_signature_problem is a separate step over bytes already read.
 */
#include "objects.h"

#include <cstring>

namespace {

bool starts_with(const std::vector<uint8_t>& bytes, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return bytes.size() >= n && std::memcmp(bytes.data(), prefix, n) == 0;
}

}  // namespace

std::string object_path(const std::string& dir, const std::string& path) {
  // "issue" and "a.gif" give "issue/a.gif"; "/a.gif" stays as it is, and so does any path when dir
  // is empty.
  if (path.empty() || path[0] == '/' || dir.empty()) return path;
  return dir + "/" + path;
}

bool load_object(ObjectKind, const std::string& base_dir, const std::string& path,
                 ObjectFile* object, std::string* error, FileIdentity* identity) {
  object->path = path;
  return read_whole_file(object_path(base_dir, path), &object->bytes, error, identity);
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
  // Never kFont: whatever is not a picture counts as text here.
  return kind_is_picture(item_kind) ? ObjectKind::kPicture : ObjectKind::kText;
}
