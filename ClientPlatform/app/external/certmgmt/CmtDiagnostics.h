#pragma once
// Diagnostic dumps on standard output, and the removal of every
// certificate. Private keys are never printed: only whether one is there.

void print_mycerts();
void print_trust_certs();
// Prints a text file, or a line saying it cannot be opened.
void gcat(const char* fileName);
// Empties the identity, trusted and pending lists and deletes their files.
void cleanup_all_certs();
