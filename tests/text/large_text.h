// A long text in the shape the authoring tool writes: leading font, ink and
// paper escapes, words of varied length separated by single NULs, two NULs
// after sentences, CR for paragraph ends, CR NUL NUL CR for empty lines,
// and ink escapes that colour single words.
#pragma once

#include <cstddef>
#include <string>

std::string large_text(size_t size, int font_slot);
