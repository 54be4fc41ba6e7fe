// The start-up test that an intact issue is attached to the reader.
#pragma once

// Returns when the StampBlock carries an issue and its checksum holds; ends
// the run with the failure status otherwise.
void check_stamp();
