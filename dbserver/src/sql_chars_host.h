// The host's character routines as the SQL code's table of routines.
#pragma once

#include "sql_chars.h"

const SqlCharRoutines& sqlCharsHost();
// Until the host offers them: two-byte characters (lead bytes 0x81-0x9F,
// 0xE0-0xFC) on or off.  Tests only.
void sqlCharsHost_setDoubleByte(int on);
