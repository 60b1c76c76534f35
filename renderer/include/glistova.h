/* glistova.h - the exports of the renderer module glistova.so as the host
 * sees them.  C linkage. */
#ifndef GLISTOVA_H
#define GLISTOVA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The module entry: returns 0 and does nothing else. */
int initialize(intptr_t a1, intptr_t a2, void* moduleHandle, int32_t hostVersion);

#ifdef __cplusplus
}
#endif

#endif
