// The parser's report of an error, kept for the end of the parse.
#pragma once

void sqlParse_report(const char* message);
