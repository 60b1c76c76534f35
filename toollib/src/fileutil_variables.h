// The variable hooks of the path search as the search calls them: the
// installed test, look-up and release, or the process environment.
#pragma once

// Non-zero when the variable is set.
int fileUtil_testVariable(const char* name);
// The variable's value (to be handed to fileUtil_releaseVariable), or null.
char* fileUtil_lookUpVariable(const char* name);
void fileUtil_releaseVariable(char* value);
