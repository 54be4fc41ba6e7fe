// Turning a file an author names into the bytes of an embedded object. Fonts
// and pictures are stored as they are; text objects are taken as raw bytes of
// the reader's text format for now. This is the one place that reads object
// files, so conversions (from plain text, say) belong here.
#pragma once

#include <string>
#include <vector>

#include "issue_outline.h"

enum class ObjectKind { kFont, kPicture, kText };

// Reads `path` (relative to `base_dir`) as an object of the given kind into
// `object`, keeping `path` as its name. False with a reason on failure.
bool load_object(ObjectKind kind, const std::string& base_dir, const std::string& path,
                 ObjectFile* object, std::string* error);

// What a reader of the object expects at its start, for warnings and checks:
// empty when the object has the signature of its kind, else what is wrong.
std::string object_signature_problem(ObjectKind kind, const std::vector<uint8_t>& bytes);

// The kind of object an item of this kind carries.
ObjectKind object_kind_of_item(uint8_t item_kind);

// Reading and writing whole files.
bool read_whole_file(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);
// Writes to a temporary file beside `path` and renames it into place, so
// `path` is either left as it was or holds all of `bytes`.
bool write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           bool executable, std::string* error);
