// Binding: an issue laid out onto a copy of an unbound reader, stamped. The
// format alone, with nothing of manifests or conversions: quire-open binds
// with it on every system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "issue_outline.h"

// The reader's bytes followed by the issue data, with header_offset, stamp
// and stamp_crc written into the reader's StampBlock. The reader's block
// must be found exactly once and be in the state a reader is built with
// (stamp, header_offset and stamp_crc all 0): anything else would give a
// file that does not work. False with a reason otherwise. A signed Windows
// reader's signature is taken off the copy (executable_image.h);
// `signature_removed`, when given, tells whether there was one.
bool bind_issue(const std::vector<uint8_t>& reader, const IssueOutline& outline,
                const StampBytes& stamp, std::vector<uint8_t>* bound, std::string* error,
                bool* signature_removed = nullptr);
