/* vennadok_test.h - test control of the host stand-in (libvennadok.so):
 * lets a test set what the host answers and read what the modules did to
 * it.  Exported by the same library as vennadok.h, C linkage.  Tests only:
 * modules never call these. */
#ifndef VENNADOK_TEST_H
#define VENNADOK_TEST_H

#include <stddef.h>
#include <stdint.h>

#include "vennadok.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Forgets everything set or recorded below (configuration, host resource
 * file, captured texts, call log, scripted answers, allocation failure, the
 * main window) and turns capture off.  Live heap blocks stay counted. */
VENNADOK_API void vennadokTest_reset(void);

/* ---- Configuration -------------------------------------------------------
 * Sets a configuration variable that zelSystem_getenv answers before it
 * looks at the process environment; a null value removes the setting (an
 * empty one is set and empty).  0 = done. */
VENNADOK_API int vennadokTest_setConfig(const char* name, const char* value);
/* Hides a variable of the process environment from zelSystem_getenv. */
VENNADOK_API int vennadokTest_unsetConfig(const char* name);

/* ---- The host's own resource file -----------------------------------------
 * Opens path as the file of handle 0 for zelResource_loadFromStringList
 * (null closes it).  0 = opened. */
VENNADOK_API int vennadokTest_setHostResourceFile(const char* path);

/* ---- Captured output ---------------------------------------------------------
 * With capture on, dlmSystem_displayError only records its texts and
 * operSys_getStderr() is a stream the host keeps in memory; with capture off
 * (the test host's way) texts go to the process's standard error. */
VENNADOK_API void vennadokTest_setCapture(int on);
/* Texts shown with dlmSystem_displayError, oldest first (recorded in both
 * modes).  vennadokTest_displayedError gives null beyond the last. */
VENNADOK_API size_t vennadokTest_displayedErrorCount(void);
VENNADOK_API const char* vennadokTest_displayedError(size_t index);
/* What went to operSys_getStderr() while capture was on, since the last
 * reset or clear; valid until the next call into the host. */
VENNADOK_API const char* vennadokTest_stderrText(void);
VENNADOK_API void vennadokTest_clearStderr(void);

/* ---- Heap ------------------------------------------------------------------- */

/* Blocks of the host heap allocated and not yet freed. */
VENNADOK_API size_t vennadokTest_liveBlocks(void);
/* 1 when block is a live block of the host heap. */
VENNADOK_API int vennadokTest_isLiveBlock(const void* block);
/* Frees a block a module handed to the host (a reply buffer), as the host
 * does.  0 = freed; nonzero when block is not a live host block. */
VENNADOK_API int vennadokTest_freeHostBlock(void* block);
/* Makes the n-th allocation from now fail (1 = the next; 0 = none).  Every
 * allocating call counts once: malloc, calloc, realloc, malloc with
 * descriptor. */
VENNADOK_API void vennadokTest_failAllocation(unsigned n);
/* Frees of pointers that were not live host blocks (the host ignored them). */
VENNADOK_API size_t vennadokTest_badFrees(void);

/* ---- Windows ----------------------------------------------------------------- */

/* The window zelWin32_getKudrWindow(0) answers (null by default). */
VENNADOK_API void vennadokTest_setKudrWindow(void* window);

/* ---- Call log and scripted answers -------------------------------------------
 * Calls into the host whose effect is on the host's side (call-backs into
 * the application, later screen and design calls) are logged in order.
 * A call of dlmSystem_callZelFunction is logged as function
 * "dlmSystem_callZelFunction", words {word1, word2}, and a copy of the
 * record's first bytes (the record copy size, 588 unless set) taken after
 * the host wrote its answer; the record as the module passed it is in
 * `before`. */
typedef struct VennadokTestCall {
    const char* function;          /* the host call's name */
    intptr_t words[6];             /* its word arguments, in order */
    const unsigned char* before;   /* record or data as passed (or null) */
    const unsigned char* after;    /* record after the host's answer (or null) */
    size_t size;                   /* bytes of before and after */
} VennadokTestCall;

#ifdef __cplusplus
static_assert(sizeof(VennadokTestCall) == 80, "VennadokTestCall layout");
static_assert(offsetof(VennadokTestCall, words) == 8, "VennadokTestCall layout");
static_assert(offsetof(VennadokTestCall, before) == 56, "VennadokTestCall layout");
static_assert(offsetof(VennadokTestCall, size) == 72, "VennadokTestCall layout");
#else
_Static_assert(sizeof(VennadokTestCall) == 80, "VennadokTestCall layout");
#endif

VENNADOK_API size_t vennadokTest_callCount(void);
/* The index-th logged call; null beyond the last.  Valid until the next
 * call into the host. */
VENNADOK_API const VennadokTestCall* vennadokTest_call(size_t index);
VENNADOK_API void vennadokTest_clearCalls(void);

/* Bytes of a call-back record the log copies (and an answer may write). */
VENNADOK_API void vennadokTest_setRecordCopySize(size_t size);

/* Queues the answer to the next call of function that has no earlier queued
 * answer: for dlmSystem_callZelFunction, status goes to the record's int32
 * at offset 0 and the length bytes of data to the record at offset (both
 * within the record copy size).  Without a queued answer the host leaves
 * the record as it is (status stays what the module put there).  0 = queued;
 * nonzero when offset + length exceeds the record copy size. */
VENNADOK_API int vennadokTest_scriptAnswer(const char* function, int32_t status, size_t offset,
                                           const void* data, size_t length);

/* ---- Double-byte text ------------------------------------------------------------
 * Turns the host's double-byte character set on or off: lead bytes 0x81 to
 * 0x9F and 0xE0 to 0xFC, second bytes 0x40 to 0x7E and 0x80 to 0xFC (the
 * Shift-JIS ranges).  Off after vennadokTest_reset. */
VENNADOK_API void vennadokTest_setDoubleByte(int on);

/* ---- Call handler -------------------------------------------------------------
 * A function the host calls for every dlmSystem_callZelFunction after
 * logging it, to write the answer into the record (status word and data);
 * it replaces the scripted answers while set.  Null (and
 * vennadokTest_reset) goes back to the scripted answers.  The handler runs
 * outside the host's lock and may call the host. */
typedef void (*VennadokTestCallHandler)(intptr_t word1, intptr_t word2, void* record, void* user);
VENNADOK_API void vennadokTest_setCallHandler(VennadokTestCallHandler handler, void* user);

/* ---- Renderer -------------------------------------------------------------
 * Live blocks allocated through memutilFuncsP with the four-character tag
 * (compared over four characters). */
VENNADOK_API size_t vennadokTest_liveTaggedBlocks(const char* tag);

/* Views, canvases and the host data the renderer reads.  Reset closes
 * every view and clears what the setters below set.
 *
 * Opens view 0-7 with a window (zelWindow_viewWindowGet's answer, the
 * drawing target) and a zeroed canvas of width x height pixel words (byte
 * 0 red); the canvas is not a host heap block.  0 = opened (again: the
 * canvas is made anew). */
VENNADOK_API int vennadokTest_openView(int32_t view, int32_t width, int32_t height);
/* The canvas of a drawing target and its size; null for an unknown one. */
VENNADOK_API const uint32_t* vennadokTest_canvas(void* target, int32_t* width, int32_t* height);
/* What zelView_getInfoFromWindow answers for a view (null parts unchanged). */
VENNADOK_API void vennadokTest_setViewInfo(int32_t view, const ZelDPoint3d* origin, const ZelDPoint3d* delta,
                                           const ZelDPoint3d* point, const ZelRMatrix* rotation);
/* The fields of tcbP, one setter each. */
VENNADOK_API void vennadokTest_setCameraDistance(int32_t view, double distance);
VENNADOK_API void vennadokTest_setCameraPosition(int32_t view, double x, double y, double z);
VENNADOK_API void vennadokTest_setViewMode(int32_t view, uint32_t modeWord);
VENNADOK_API void vennadokTest_setViewFlags(int32_t view, uint32_t flags);
VENNADOK_API void vennadokTest_setUnitFactors(uint32_t a, uint32_t b);
/* The current material; hasMaterial 0 means none. */
VENNADOK_API void vennadokTest_setMaterial(int hasMaterial, int32_t mode, double scaleX, double scaleY);
/* Appends a light to the design's list (corners: 9 doubles, or null). */
VENNADOK_API void vennadokTest_addDesignLight(int32_t type, int32_t onState, double red, double green, double blue,
                                              double divisor, const double* corners);
VENNADOK_API void vennadokTest_setPelkMode(unsigned char first);
/* The render information block (512 bytes, zero-filled until set): copies
 * length bytes at offset (0 = done); available 0 makes the expression fail. */
VENNADOK_API int vennadokTest_setRenderInfo(size_t offset, const void* data, size_t length);
VENNADOK_API void vennadokTest_setRenderInfoAvailable(int available);

/* ---- OLE container: design file, dialogs, fonts --------------------------------
 * Each setter changes only its own part of the host; vennadokTest_reset
 * clears all of them (no design file, no dialog, no font). */

/* The current design file's full name in tcbP (null or "" = none; a name
 * longer than the field is refused with nonzero). */
VENNADOK_API int vennadokTest_setDesignFile(const char* path);
/* Whether zelDialog_find finds the dialog with id (present 0 or 1). */
VENNADOK_API void vennadokTest_setDialog(int id, int present);
/* A font zelFontMgr_numberFromName knows (null name: none). */
VENNADOK_API void vennadokTest_setFont(const char* name, int number);

/* ---- OLE container: element chains ---------------------------------------------
 * One record per element of a chain, in chain order, components after
 * their header one level deeper. */
typedef struct VennadokTestElement {
    int32_t depth;      /* 0 for chain members, 1 for their components, ... */
    int32_t type;       /* element type */
    int32_t header[8];  /* the header words as they stand */
    int32_t colour, weight, style;
    int32_t fill;       /* fill colour, -1 = not filled */
    int32_t closed;     /* complex headers: 1 = complex shape */
    int32_t components; /* complex headers: their components */
    int32_t groupedHole;  /* cells: 1 for a shape with holes */
    int32_t hole;       /* shapes: 1 for a hole of a shape with holes */
    size_t pointCount;  /* lines, line strings, shapes */
    const ZelDPoint3d* points;  /* valid while the chain lives */
    ZelDPoint3d origin; /* ellipses: centre */
    double primary, secondary, rotation;
    double start, sweep;            /* arcs */
    int32_t pixelsWide, pixelsHigh; /* rasters: rgb holds 3 x wide x high bytes */
    const uint8_t* rgb;
    double rasterWidth, rasterHeight;
    int32_t order;                  /* B-splines: poles in points */
    size_t knotCount;
    const double* knots;
    /* texts */
    int32_t font, justification, lineWeight;
    double height, width, slant;    /* rotation above */
    size_t textLength;
    const uint16_t* text;           /* valid while the chain lives */
    /* closed elements: the associative hatch (hatched 0 = none) */
    int32_t hatched, hatchModifiers;
    double hatchSpace1, hatchAngle1, hatchSpace2, hatchAngle2;
} VennadokTestElement;

/* Elements of a chain (headers and components). */
VENNADOK_API size_t vennadokTest_chainLength(const ZelElmdscr* chain);
/* The index-th element; 0 = filled; nonzero beyond the last. */
VENNADOK_API int vennadokTest_chainElement(const ZelElmdscr* chain, size_t index, VennadokTestElement* out);
/* Descriptors made and not yet freed. */
VENNADOK_API size_t vennadokTest_liveElements(void);
/* The active text font zelText_getFontInfo gives (reset: font 0, height
 * and width 1), and the cap height of a font (reset: none known). */
VENNADOK_API void vennadokTest_setActiveFont(int32_t number, double height, double width);
VENNADOK_API void vennadokTest_setCapHeight(int32_t number, double capHeight);
/* The colour table zelColor_getColorTable gives (256 x 3 bytes; null:
 * the default, entry k = (k, k, k)). */
VENNADOK_API void vennadokTest_setColorTable(const uint8_t* table);
/* 0 stops keeping host calls in the call log until vennadokTest_reset (for
 * long runs); 1 keeps them again. */
VENNADOK_API void vennadokTest_setCallLog(int on);
/* ---- Renderer: video memory ---------------------------------------------------
 * The block zelVideo_getMemory handed out last and its size (null and 0 x 0
 * when none); vennadokTest_reset drops it. */
VENNADOK_API uint32_t* vennadokTest_videoMemory(int32_t* width, int32_t* height);

/* ---- OLE container: the host's window data ------------------------------ */
/* Sets (data null: removes) what zelWin32_getInternalData gives for which. */
VENNADOK_API void vennadokTest_setInternalData(int32_t which, const void* data, int32_t size);


/* ---- OLE container: design ---------------------------------------------------
 * The master design file of vennadok.h's design section; vennadokTest_reset
 * empties it and clears the undo record. */
typedef struct VennadokTestDesignElement {
    int32_t deleted;
    int32_t type;
    uint32_t graphicGroup;
    int32_t locked;
    int32_t linkageCount;
    uint8_t linkage[16];    /* the first linkage's bytes (zero-filled) */
    int32_t linkageSize;
    int32_t transformWords; /* cells: words of transform set (0: none) */
    int32_t transform[9];
    int32_t range[6];       /* low x, y, z, high x, y, z */
    const ZelElmdscr* element; /* for vennadokTest_chainElement; valid until the design changes */
} VennadokTestDesignElement;
/* Adds a copy of each top element of the chain (as zelElmdscr_add, not logged). */
VENNADOK_API int vennadokTest_designAdd(const ZelElmdscr* chain);
/* Positions in the design file (deleted ones too). */
VENNADOK_API int32_t vennadokTest_designCount(void);
VENNADOK_API int vennadokTest_designElement(int32_t position, VennadokTestDesignElement* out);
/* Positions deleted with undo, oldest first (count, then each). */
VENNADOK_API int32_t vennadokTest_undoCount(void);
/* Every later zelScan_file answers status (0: scan normally); an answer of
 * 11 then returns no positions and does not move on. */
VENNADOK_API void vennadokTest_setScanAnswer(int32_t status);

/* ---- OLE container: the design as JSON Lines -------------------------------
 * One object per element as olecvt writes chains ("d", "t", "c", "w", "s",
 * "fill", "gg", "lk" [number, second] or null, geometry), with "del" on
 * deleted top elements.  Loading replaces the design and clears the undo
 * record only when the whole file reads (and raises tcbP's group counter
 * above the design's groups); otherwise it prints the file, line
 * and fault on standard error, keeps the design and returns nonzero. */
VENNADOK_API int vennadokTest_loadDesign(const char* path);
VENNADOK_API int vennadokTest_saveDesign(const char* path);
/* The group counter and dimension of tcbP. */
VENNADOK_API void vennadokTest_setDesignState(uint16_t graphicGroup, int32_t dimension);

#ifdef __cplusplus
}
#endif

#endif
