/* dlmconfig.h - the module side of reading a host configuration variable:
 * a value that is unset or empty counts as unset. */
#ifndef DLMCONFIG_H
#define DLMCONFIG_H

#include "vennadok.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Reads configuration variable name into buffer (size bytes).  1 = set and
 * not empty; 0 = unset or empty, and buffer holds "" (when size > 0). */
static inline int dlmConfig_read(char* buffer, const char* name, int size) {
    if (buffer == NULL || size < 1) return 0;
    if (zelSystem_getenv(buffer, name, size) != 0) buffer[0] = '\0';
    return buffer[0] != '\0';
}

#ifdef __cplusplus
}
#endif

#endif
