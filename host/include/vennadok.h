/* vennadok.h - the host library that in-process modules (DLMs) link against:
 * the module protocol and the host services modules call, with C linkage.
 *
 * The host itself is not part of this system; libvennadok.so is its stand-in
 * on this machine.  Modules link it like an import library and call these
 * functions by name; the test-control calls beside it are in vennadok_test.h.
 *
 * Widths: the host was a 32-bit program.  Words of its interface that hold
 * pointers or handles (module handles, window handles, call-back handles,
 * heap blocks) are pointer-sized here (void*, intptr_t, size_t); plain
 * numbers stay int32_t / int.
 *
 * Later modules add their host calls here, each in its own section below
 * (renderer: pixels, rows, views, vectors, materials, expressions, tcbP and
 * memutilFuncsP; OLE container: output, dialogs, fonts, elements). */
#ifndef VENNADOK_H
#define VENNADOK_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Marks the functions the host library exports. */
#define VENNADOK_API __attribute__((visibility("default")))

/* Marks a module's own exports (build modules with -fvisibility=hidden). */
#define DLM_EXPORT __attribute__((visibility("default")))

/* ---- Module protocol --------------------------------------------------
 * The host loads a module by file name and calls its export "initialize"
 * once: (a1, a2, module handle, host version).  0 = loaded; nonzero (-1) =
 * refused, and the host unloads the module again.  The module handle is the
 * one dlmSystem_getDLMPath takes; a1 and a2 are host words (pointer-sized,
 * 0 from the test host).  Then the host calls the module's other exports. */
typedef int (*DlmInitializeFunc)(intptr_t a1, intptr_t a2, void* moduleHandle, int32_t hostVersion);

/* The host version the test host passes unless told otherwise (5.0.0). */
enum { ZEL_HOST_VERSION = 0x500 };

/* Capacity of every file-name buffer the host fills (zelFile_*): results
 * that would not fit in ZEL_MAXPATH bytes with their NUL are refused. */
enum { ZEL_MAXPATH = 256 };

/* ---- Host heap ----------------------------------------------------------
 * Null = out of memory.  A failed resize keeps (and leaves valid) the old
 * block.  A block a module hands to the host (a reply buffer) is freed by
 * the host.  Freeing null does nothing. */
VENNADOK_API void* dlmSystem_zelMalloc(size_t size);
VENNADOK_API void* dlmSystem_zelCalloc(size_t count, size_t size);
VENNADOK_API void* dlmSystem_zelRealloc(void* block, size_t size);
VENNADOK_API void dlmSystem_zelFree(void* block);
/* The descriptor is a host word; modules pass 0. */
VENNADOK_API void* dlmSystem_zelMallocWithDescr(size_t size, intptr_t descriptor);

/* ---- Module services ----------------------------------------------------- */

/* Full path of the module file of a module handle (the one initialize got);
 * null for a handle the host does not know.  The text stays valid while the
 * module is loaded. */
VENNADOK_API const char* dlmSystem_getDLMPath(void* moduleHandle);

/* Shows a text to the user. */
VENNADOK_API void dlmSystem_displayError(const char* text);

/* Calls the application-language program that drives the module.  word1
 * and word2 are the two call-back handles the host handed the module; the
 * host writes the record's status word (int32 at offset 0, 0 = success) and
 * answers into the record.  The result is not meaningful to callers. */
VENNADOK_API int dlmSystem_callZelFunction(intptr_t word1, intptr_t word2, void* record);

/* ---- Configuration ---------------------------------------------------------
 * Copies the value of host configuration variable name into buffer, cut to
 * size - 1 characters and NUL-terminated: 0 = found and copied; nonzero =
 * unset (also for a null buffer or name, or size < 1).  A variable that is
 * set but empty is found with an empty value; callers treat that as unset
 * too (see dlmconfig.h). */
VENNADOK_API int zelSystem_getenv(char* buffer, const char* name, int size);

/* ---- File names -------------------------------------------------------------
 * A path is device + directory + name + "." + extension.  The device is a
 * drive ("C:") or empty; the directory runs to the last separator and keeps
 * it; both '/' and '\' are separators; the extension follows the name's last
 * '.' and is given without it.  Every output buffer holds ZEL_MAXPATH bytes.
 *
 * zelFile_parseName: splits path; a null output is skipped.  0 = done;
 * nonzero for a null path or a part that does not fit (outputs then empty). */
VENNADOK_API int zelFile_parseName(const char* path, char* device, char* directory, char* name,
                                   char* extension);
/* zelFile_buildName: joins the parts into out; null or empty parts are left
 * out; a separator is added after a directory that lacks one, and a "."
 * before the extension.  0 = done; nonzero when out is null or the result
 * does not fit (out then empty). */
VENNADOK_API int zelFile_buildName(char* out, const char* device, const char* directory,
                                   const char* name, const char* extension);
/* zelFile_find: looks for a file.  pathVariable names a configuration
 * variable (as zelSystem_getenv reads it) whose value lists directories
 * separated by ':'; they are tried in order.  With a null (0) pathVariable,
 * or a name with a device or directory of its own, name is taken as it
 * stands (relative to the working directory).  The default extension
 * (without ".", null for none) is added only to a name without one.  0 = found, and out (unless null) holds the found
 * file's path; nonzero = not found (out then empty). */
VENNADOK_API int zelFile_find(char* out, const char* name, const char* pathVariable,
                              const char* defaultExtension);
/* zelFile_mkdir: creates a directory; 0 = made or already there. */
VENNADOK_API int zelFile_mkdir(const char* path);

/* ---- Resource files -----------------------------------------------------------
 * Resource files in the tool library's format, opened through its resource
 * manager.  Handle 0 is the host's own resource file (vennadok.rsc). */

/* Opens path (searched along KV_RSRCPATH) for reading (mode 0) and
 * stores its handle: 0 = opened, nonzero = failure (the handle is then 0).
 * zelResource_closeFile: 0 = closed; nonzero for a handle not open (or
 * the host's own file, which only the host closes). */
VENNADOK_API int zelResource_openFile(int32_t* handle, const char* path, int32_t mode);
VENNADOK_API int zelResource_closeFile(int32_t handle);
/* Copies text number of string list list (a 'strL' resource with id list)
 * of the file handle, or of the host's own file for handle 0, into buffer,
 * cut to size - 1 characters.  Text number is the member whose first
 * information word is number (message lists carry their numbers there);
 * in a list without information words, the member at index number.
 * 0 = copied; nonzero = no such file, list or text (buffer then empty).
 * The size argument is this library's addition: the host fills no buffer
 * it does not know the size of. */
VENNADOK_API int zelResource_loadFromStringList(char* buffer, int32_t handle, int32_t list,
                                                int32_t number, int32_t size);

/* ---- Text routines and streams -----------------------------------------------
 * printf, fprintf, fwrite, strchr, strrchr, strpbrk, strtok, mbtowc, wctomb
 * and asin are the C library's own, found through the host library's
 * dependencies; the host library does not define them. */

/* 0 = equal with case ignored; otherwise <0 or >0 like strcmp. */
VENNADOK_API int strcmpi(const char* a, const char* b);
/* Lowers the letters of text in place; returns text. */
VENNADOK_API char* strlwr(char* text);
/* Removes in place the trailing blanks that pad a fixed-width field text
 * (leading blanks stay); returns text. */
VENNADOK_API char* strpspc(char* text);
/* The host's error stream. */
VENNADOK_API FILE* operSys_getStderr(void);

/* ---- Windows --------------------------------------------------------------
 * The host's windows: which = 0 gives the host's main window.  A window
 * handle is pointer-sized; null when the host has none. */
VENNADOK_API void* zelWin32_getKudrWindow(int which);

/* ---- Renderer: tagged heap -------------------------------------------------
 * memutilFuncsP points at the host's table of memory functions that take a
 * tag: four characters naming the owner of a block ("Drux" for the
 * renderer).  They use the same heap as dlmSystem_zelMalloc (the same
 * counting and failure injection); a block from them may also be released
 * with dlmSystem_zelFree.  Entry [2] resizes (keeping the tag). */
typedef struct MemutilFuncs {
    void* (*alloc)(size_t size, const char* tag);                   /* [0] */
    void* (*callocArray)(size_t count, size_t size, const char* tag); /* [1] */
    void* (*realloc)(void* block, size_t size, const char* tag);    /* [2] */
    void (*free)(void* block);                                      /* [3] */
} MemutilFuncs;
VENNADOK_API extern MemutilFuncs* memutilFuncsP;

/* ---- Host state and geometry -----------------------------------------------
 * Points are three doubles; a rotation is 3 x 3 doubles by rows.  The
 * host's state record tcbP holds per view (0-7) what the modules read. */
typedef struct ZelDPoint3d {
    double x, y, z;
} ZelDPoint3d;

typedef struct ZelRMatrix {
    double form3d[3][3];
} ZelRMatrix;

enum { ZEL_MAX_VIEWS = 8 };

typedef struct ZelTcbView {
    double cameraDistance;
    ZelDPoint3d cameraPosition;
    uint32_t modeWord;   /* render mode bits 7-9 and 27-29 */
    uint32_t viewFlags;  /* bit 12: lights of on state 2 are drawn */
} ZelTcbView;

typedef struct ZelTcb {
    ZelTcbView views[ZEL_MAX_VIEWS];
    uint32_t unitFactorA;  /* the design's two unit factors */
    uint32_t unitFactorB;
} ZelTcb;

VENNADOK_API extern ZelTcb* tcbP;
/* The host's double 180 / pi. */
VENNADOK_API extern const double* fc_180overpiP;

/* out = a - b. */
VENNADOK_API void zelVec_subtractPoint(ZelDPoint3d* out, const ZelDPoint3d* a, const ZelDPoint3d* b);
/* point = rotation x point, in place. */
VENNADOK_API void zelRMatrix_rotatePoint(ZelDPoint3d* point, const ZelRMatrix* rotation);

/* ---- Renderer: views, pixels, materials, expressions, lights -------------
 * A view's window is the drawing target pixels go to: a handle, null when
 * the view is not open. */
VENNADOK_API void* zelWindow_viewWindowGet(int32_t view);
/* Sets one pixel (*colour: byte 0 red, 1 green, 2 blue); y = -1 ends a run
 * of pixels on the target. */
VENNADOK_API void zelPixel_setByRGB(void* target, int32_t x, int32_t y, const uint32_t* colour);
/* Draws pixels x0 to x1 (inclusive) of row y, clipped to the target. */
VENNADOK_API void zelDither_drawClipRowRGB(void* target, int32_t x0, int32_t x1, int32_t y, const uint32_t* pixels);
/* Fills the outputs asked for (null ones are skipped) for the view whose
 * window is the last argument: origin (3rd), delta (5th), a reference point
 * (6th), rotation (10th), view index (13th).  0 = done, nonzero for a
 * window the host does not know. */
VENNADOK_API int zelView_getInfoFromWindow(void* a1, void* a2, ZelDPoint3d* origin, void* a4, ZelDPoint3d* delta,
                                           ZelDPoint3d* point, void* a7, void* a8, void* a9, ZelRMatrix* rotation,
                                           void* a11, void* a12, int32_t* viewIndex, void* window);

/* The current element's material. */
typedef struct ZelMaterial {
    int32_t mode;
    double patternScaleX, patternScaleY;
} ZelMaterial;
/* 0 and the material, nonzero when there is none. */
VENNADOK_API int zelMaterial_fromId(ZelMaterial* out, intptr_t id);

/* Evaluates an application-language expression into value (size bytes):
 * 0 when it evaluates.  "&gorvex_renderInfo" gives the address of the render
 * information block as a 64-bit value at byte 8 of value. */
VENNADOK_API int zelCExpression_getValue(void* value, intptr_t context, const char* expression, int32_t size);

/* The design's light list: *render_designLightPP is the first light. */
typedef struct ZelDesignLight {
    struct ZelDesignLight* next;
    int32_t type;        /* 4 = area light */
    int32_t onState;     /* 0 off; 2 only in views whose flags have bit 12 */
    double colour[3];
    double divisor;
    ZelDPoint3d* corners;  /* three corner points */
} ZelDesignLight;
VENNADOK_API extern ZelDesignLight** render_designLightPP;
/* Host mode data: its first byte enables atmospheric attenuation. */
VENNADOK_API extern unsigned char* pelk_modesP;

/* ---- Renderer: video memory -------------------------------------------------
 * The physical screen's memory: physicalWidth x physicalHeight pixel words
 * owned by the host, kept until a call with another size (which gives a new
 * block, zeroed); null for sizes of 0 or less. */
VENNADOK_API uint32_t* zelVideo_getMemory(int32_t physicalWidth, int32_t physicalHeight);

#ifdef __cplusplus
}
#endif

#endif
