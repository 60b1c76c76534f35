// The host's character routines as the SQL code's table of routines.
#pragma once

#include "sql_chars.h"

const SqlCharRoutines& sqlCharsHost();
