// Binding: an issue laid out onto a copy of an unbound reader, stamped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "issue_outline.h"

// The reader's bytes followed by the issue data, with header_offset, stamp
// and stamp_crc written into the reader's StampBlock. The reader must carry
// no issue yet. False with a reason otherwise.
bool bind_issue(const std::vector<uint8_t>& reader, const IssueOutline& outline,
                const StampBytes& stamp, std::vector<uint8_t>* bound, std::string* error);

// The reader used when neither --reader nor the manifest names one: the quire
// built next to this program.
std::string default_reader_path();

// build: reads the manifest and its objects, binds them onto the reader
// (`reader_override`, else the manifest's, else the default) and writes OUT
// whole or not at all. Warnings go to `warnings`.
bool build_command(const std::string& manifest, const std::string& out,
                   const std::string& reader_override, std::string* error,
                   std::vector<std::string>* warnings);
