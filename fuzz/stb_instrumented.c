// stb_image's decoders compiled into the fuzz harnesses themselves, so that
// the sanitizers see their reads and writes too (Debian's libstb is built
// without them). The harnesses' definitions take the place of the shared
// library's.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
