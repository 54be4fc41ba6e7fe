// Reads the issue's fixed records once at start-up: the header, the section
// and page tables (checked against the tables' capacities) and the item
// tables of section 0.
#pragma once

// Returns only on success; every failure prints its message and ends the run
// with the failure status, before anything is drawn.
void read_issue_records();
