// The reader's place, published by the reader for the hosts: the section and
// page on display, the viewer on top (the text reader with its page and
// page count, or a photo) and the item that opened it, every section's
// label and page count, and which issue it is (its stamp checksum). Hosts
// only read it (`reader_place`, machine.h): to name the place in a link,
// remember it, announce it; they move the reader only by the keys it reads.
#pragma once

#include "platform/machine.h"

// Takes the place as the reader now stands (its generation is the
// platform's) and marks it shown.
void publish_place(const ReaderPlace& place);
