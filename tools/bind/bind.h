// build: an issue read from its manifest and bound onto a reader (binding.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "binding.h"
#include "issue_outline.h"
#include "readers.h"
#include "whole_files.h"

struct BuildRequest {
  std::string manifest;
  std::string reader_override;  // --reader, "" for the manifest's or the target's
  bool strict = false;          // warnings refuse the build
  bool allow_broken_fonts = false;  // a font the reader cannot register is a warning only
  // --target: the system to build for. Without it the reader named decides,
  // and the Linux reader is found when none is named.
  std::optional<Target> target;
};

// Reads the manifest and its objects and binds them onto the reader
// (`reader_override`, else the manifest's, else the one found for the
// target; a named reader must be built for the target given). `inputs`
// receives every file read, and `input_paths` (when given) their paths, as
// far as the manifest could be read. Warnings go to `warnings`; with
// `strict` any warning fails the build. What is worth knowing and harmless
// (a signature taken off) goes to `notes` when it is given. False with
// every error found, one line each.
bool build_issue(const BuildRequest& request, std::vector<uint8_t>* bound, std::vector<FileIdentity>* inputs,
                 std::string* error, std::vector<std::string>* warnings,
                 std::vector<std::string>* notes = nullptr, std::vector<std::string>* input_paths = nullptr);

// build: build_issue, then OUT written whole or not at all, never over one
// of the files read.
bool build_command(const BuildRequest& request, const std::string& out, std::string* error,
                   std::vector<std::string>* warnings, std::vector<std::string>* notes = nullptr);

// The note for a reader whose signature binding took off the copy.
std::string signature_removed_note(const std::string& reader_path);
