/* glistova.h - the exports of the renderer module glistova.so as the host
 * sees them.  C linkage.  The prototype of every slot of ART_functions is in
 * art_slot_signatures.h. */
#ifndef GLISTOVA_H
#define GLISTOVA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { GLISTOVA_SLOTS = 203 };

typedef void (*GlistovaEntry)(void);

/* The module entry: returns 0 and does nothing else. */
int initialize(intptr_t a1, intptr_t a2, void* moduleHandle, int32_t hostVersion);

/* The rendering command table, and the active entry points the host calls
 * through (DRUXexit is slot 0, the exit); the table switch fills them. */
extern GlistovaEntry ART_functions[GLISTOVA_SLOTS];
extern GlistovaEntry DRUXexit[GLISTOVA_SLOTS];

/* The render screen's largest x and y (width - 1, height - 1). */
extern int32_t ARTscreen_x;
extern int32_t ARTscreen_y;

/* Written by the host: bit 1 enables the extra shading bit; the graphics
 * window whose view the projection follows (null = none). */
extern int32_t dlmARTgorvexInfo;
extern void* dlmARTrender_gwP;

int32_t dlmARTcreateShadow_func(int32_t a, int32_t b);
void dlmARTcloseShadow_func(void);
void dlmARTShade_func(int32_t mode);
void dlmARTperspProject_func(float a, float b, float nearValue, float farValue);
void dlmARTpostMultProject_func(const float* matrix);
void dlmART_textureOrigin(const double* origin);
void dlmARTSurface_func(const float* surface);
void dlmARTLightSwitch_func(int32_t kind, int32_t index, int32_t state);
int32_t dlmARTrenderAreaLights(int32_t view);
/* light: the light record of ARTput_light_source (16 words; a distant
 * light's words may be rewritten by the attenuation). */
int32_t dlmARTPutLight_func(int32_t kind, int32_t index, float* light);

#ifdef __cplusplus
}
#endif

#endif
