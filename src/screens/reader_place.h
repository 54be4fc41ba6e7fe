// The reader's place as the screens know it, published through the
// platform (platform/place.h) each time a screen is complete: the page
// screen, a photo, a page of the text reader.
#pragma once

#include "platform/machine.h"

void publish_reader_place(PlaceViewer viewer);
