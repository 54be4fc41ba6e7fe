/*
 * Gives storage to the single record the picture units share by reference.
 */
#include "pictures/picture_state.h"

PictureState pictures;
