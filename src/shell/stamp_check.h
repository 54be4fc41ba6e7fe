// The start-up test that an intact issue is attached to the reader.
#pragma once

// Returns when the StampBlock carries an issue and its checksum holds; ends
// the run with the failure status otherwise.
void check_stamp();

// Whether an issue is attached at all (a stamp_crc other than 0), without
// checking it: the window words a bare reader's failure box by it.
bool issue_attached();
