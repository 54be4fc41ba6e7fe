/*
 * Defines the single record that the references in machine.h point into.
 */
#include "platform/machine.h"

Machine machine;
