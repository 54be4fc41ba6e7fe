// The files an author names as the objects of an issue: reading one, and
// what a reader expects at the start of each kind of object. (What is made
// of them on the way, conversions.h.)
#pragma once

#include <string>
#include <vector>

#include "issue_outline.h"
#include "whole_files.h"

enum class ObjectKind { kFont, kPicture, kText };

// Reads `path` (relative to `base_dir`) as an object of the given kind into
// `object`, keeping `path` as its name; `identity` receives which file it
// was. False with a reason on failure.
bool load_object(ObjectKind kind, const std::string& base_dir, const std::string& path,
                 ObjectFile* object, std::string* error, FileIdentity* identity = nullptr);

// Where `path`, named relative to `base_dir`, lies.
std::string object_path(const std::string& base_dir, const std::string& path);

// What a reader of the object expects at its start, for warnings and checks:
// empty when the object has the signature of its kind, else what is wrong.
std::string object_signature_problem(ObjectKind kind, const std::vector<uint8_t>& bytes);

// The kind of object an item of this kind carries.
ObjectKind object_kind_of_item(uint8_t item_kind);
