// Recovery: the issue of a bound file taken out again, as an outline of its
// objects and the program it was bound onto. The format alone: quire-open
// recovers with it on every system, unbind and rebind on Linux.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "issue_outline.h"

// The issue of a bound reader as an outline whose objects carry the names they
// are written under (and no reader: the default one), and the program it was
// bound onto with its StampBlock cleared.
bool recover_issue(const std::vector<uint8_t>& file, IssueOutline* outline,
                   std::vector<uint8_t>* reader, std::string* error);
