// The host's character routines (mbStrFuncsP and the character length of
// zelCodeSet_getCharacterNBytes) as the SQL code's table of routines.
#include "sql_chars_host.h"

#include "vennadok.h"

namespace {

int compare(const char* a, const char* b) { return mbStrFuncsP->compare(a, b); }
void foldName(char* text) { mbStrFuncsP->foldName(text); }
int isBlank(int c) { return mbStrFuncsP->isBlank(c); }
int isLetter(int c) { return mbStrFuncsP->isLetter(c); }
int isDigit(int c) { return mbStrFuncsP->isDigit(c); }
int isLetterOrDigit(int c) { return mbStrFuncsP->isLetterOrDigit(c); }
int charBytes(const char* p) { return zelCodeSet_getCharacterNBytes(p); }

const SqlCharRoutines routines{compare, foldName, isBlank, isLetter, isDigit, isLetterOrDigit, charBytes};

}  // namespace

const SqlCharRoutines& sqlCharsHost() { return routines; }
