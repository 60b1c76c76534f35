// Multi-byte text as the scanner and the preprocessor need it: whether the
// configuration is on, and whether a byte leads a multi-byte character.
// Until the tool library's multi-byte configuration is read here, text is
// single-byte.
#pragma once

// Loads the configuration; true when multi-byte processing is on.
bool rscMb_initialize();
// True when the byte is the lead byte of a multi-byte character.
bool rscMb_isLeadByte(int byte);
