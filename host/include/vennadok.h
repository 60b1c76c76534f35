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

/* ---- Multi-byte text routines (database server) -----------------------------
 * The host's table of text routines that know multi-byte characters, as the
 * host's character configuration gives them (single-byte text unless a
 * double-byte set is on).  Characters are passed as unsigned byte values. */
typedef struct MbStrFuncs {
    /* 0 = equal, letter case ignored; otherwise <0 or >0. */
    int (*compare)(const char* a, const char* b);
    /* Folds a name to upper case in place (single-byte letters only). */
    void (*foldName)(char* text);
    /* Folds a name to lower case in place before a file name is made of it. */
    void (*foldFileName)(char* text);
    int (*isBlank)(int c);
    int (*isLetter)(int c);
    int (*isDigit)(int c);
    int (*isLetterOrDigit)(int c);
} MbStrFuncs;

/* The data word the host fills with its table; never null. */
VENNADOK_API extern const MbStrFuncs* mbStrFuncsP;

/* Bytes of the character that starts at text: 1 for a single-byte
 * character, 2 for a lead byte followed by a valid second byte; 0 at the
 * end of the text (or for null). */
VENNADOK_API int zelCodeSet_getCharacterNBytes(const char* text);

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
    char designFileName[ZEL_MAXPATH]; /* full name of the current design file; "" = none */
    /* OLE container: design */
    uint16_t graphicGroup; /* the design's graphic-group counter: the next group number */
    int32_t dimension;     /* 2 in a 2D design, 3 in a 3D one */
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

/* ---- Host geometry constants (OLE container) -----------------------------
 * Pointers to constants of the host's geometry. */
VENNADOK_API extern const double* fc_10P;        /* 10.0 */
VENNADOK_API extern const double* fc_piover180P; /* pi / 180 */
VENNADOK_API extern const double* fc_1P;         /* 1.0 */

/* ---- OLE container: output, dialogs, fonts ---------------------------------
 * Every call here is logged in the host's call log (vennadok_test.h) with
 * its name, its word arguments and, in `before`, the text it was given (as
 * formatted, with its NUL) or the data block it was handed.  What the host
 * shows on its screen goes to operSys_getStderr(): the console printer's
 * text as it stands, each message-line text as "message: TEXT
", and the
 * completion bar as "bar: open
", "bar: N
" (percent) and "bar: close
". */

/* The host's console printer (the host library's export "printf"; on this
 * machine printf is the C library's, so the printer has a name of its own).
 * Prints to operSys_getStderr(); result the count of characters. */
VENNADOK_API int hostConsole_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* The host's message line: field (1 = the message field) and a format. */
VENNADOK_API int zelOutput_printf(int field, const char* format, ...) __attribute__((format(printf, 2, 3)));
/* Shows text on the error field of the message line ("" clears it). */
VENNADOK_API void zelOutput_error(const char* text);

/* The open host dialog with id (second argument 0: any), or null. */
VENNADOK_API void* zelDialog_find(int id, int which);
/* Sends the dialog a user message with a data block (may be null).  For the
 * completion bar (dialog -400), message -10601 opens the bar. */
VENNADOK_API int zelDialog_hookDialogSendUserMsg(void* dialog, int message, void* data);
/* Sets the bar's text (may be null) and percent; 0 = done. */
VENNADOK_API int zelDialog_updateCompletionBar(void* bar, const char* text, int percent);
/* Closes the bar; 0 = done. */
VENNADOK_API int zelDialog_closeCompletionBar(void* bar);

/* The host's font number of a font name: 0 = found (number set); nonzero =
 * the host has no such font (number untouched). */
VENNADOK_API int zelFontMgr_numberFromName(int* number, const char* name);

/* ---- OLE container: elements -------------------------------------------------
 * Element descriptors: the host's records of design elements, owned by the
 * host and chained.  A descriptor begins with eight 32-bit header words the
 * host computes (zelElmdscr_validate); the word at byte 20 is one a module
 * may clear before validating.  Modules touch nothing else of it.  Each
 * call is logged. */
typedef struct ZelElmdscr ZelElmdscr;

enum { ZEL_ELMDSCR_HEADER_WORDS = 8 };

/* A new descriptor of element type (no geometry yet); 0 = made. */
VENNADOK_API int zelElmdscr_new(ZelElmdscr** out, int32_t type);
/* Appends element to *chain, or makes it the chain when *chain is null. */
VENNADOK_API int zelElmdscr_initOrAddToChain(ZelElmdscr** chain, ZelElmdscr* element);
/* Adds component to a complex header's components. */
VENNADOK_API int zelElmdscr_addToChain(ZelElmdscr* header, ZelElmdscr* component);
/* Recomputes the header words of the chain's descriptors; 0 = done. */
VENNADOK_API int zelElmdscr_validate(ZelElmdscr* chain, int32_t flags);
/* Frees a whole chain and sets *chain to null. */
VENNADOK_API void zelElmdscr_freeAll(ZelElmdscr** chain);

/* Element types the OLE container makes. */
enum {
    ZEL_ELEMENT_CELL = 2, /* also a shape with holes (a grouped hole) */
    ZEL_ELEMENT_LINE = 3,
    ZEL_ELEMENT_LINE_STRING = 4,
    ZEL_ELEMENT_SHAPE = 6,
    ZEL_ELEMENT_COMPLEX_CHAIN = 12,
    ZEL_ELEMENT_COMPLEX_SHAPE = 14,
    ZEL_ELEMENT_ELLIPSE = 15,
    ZEL_ELEMENT_ARC = 16,
    ZEL_ELEMENT_TEXT = 17,
    ZEL_ELEMENT_BSPLINE = 27,
    ZEL_ELEMENT_RASTER = 87
};

/* A raster element: origin (its lower left corner) and size in design
 * units; pixelsWide x pixelsHigh pixels as rows from the bottom up, each
 * row its red, then green, then blue plane; level the host's active one. */
VENNADOK_API int zelImage_createRasterFromRGB(ZelElmdscr** out, const ZelDPoint3d* origin, double width,
                                              double height, const uint8_t* rgb, int32_t pixelsWide,
                                              int32_t pixelsHigh, int32_t level);

/* A B-spline curve record: poles and the full knot vector (poles + order
 * knots). */
typedef struct ZelBsplineCurve {
    int32_t order;
    int32_t poleCount;
    ZelDPoint3d* poles;
    double* knots;
} ZelBsplineCurve;

/* A curve record for poles of order (knots zero); 0 = made. */
VENNADOK_API int zelBspline_allocateCurve(ZelBsplineCurve** out, int32_t poles, int32_t order);
/* A B-spline element of the curve (copied). */
VENNADOK_API int zelBspline_createCurve(ZelElmdscr** out, const ZelElmdscr* templ, const ZelBsplineCurve* curve);
VENNADOK_API void zelBspline_freeCurve(ZelBsplineCurve** curve);

/* Element makers.  A template (or null) gives the new element its
 * symbology and fill; out receives a new descriptor; 0 = made, nonzero for
 * bad arguments (null out, too few points). */
VENNADOK_API int zelLine_create(ZelElmdscr** out, const ZelElmdscr* templ, const ZelDPoint3d* points);
VENNADOK_API int zelLineString_create(ZelElmdscr** out, const ZelElmdscr* templ, const ZelDPoint3d* points,
                                      int32_t count);
/* A closed shape (first point repeated at the end); fill 1 = filled. */
VENNADOK_API int zelShape_create(ZelElmdscr** out, const ZelElmdscr* templ, const ZelDPoint3d* points,
                                 int32_t count, int32_t fill);
/* A complex chain (closed 0) or complex shape (closed 1) header. */
VENNADOK_API int zelComplexChain_createHeader(ZelElmdscr** out, int32_t closed, int32_t fill);
/* An ellipse: centre, primary and secondary axes, rotation (radians). */
VENNADOK_API int zelEllipse_create(ZelElmdscr** out, const ZelElmdscr* templ, const ZelDPoint3d* centre,
                                   double primary, double secondary, double rotation, int32_t fill);
/* An arc of an ellipse: centre, axes, rotation, start angle and sweep
 * (radians, counter-clockwise). */
VENNADOK_API int zelArc_create(ZelElmdscr** out, const ZelElmdscr* templ, const ZelDPoint3d* centre, double primary,
                               double secondary, double rotation, double start, double sweep);
/* The end points and centre of an arc element; 0 = an arc. */
VENNADOK_API int zelArc_extract(ZelDPoint3d* start, ZelDPoint3d* end, ZelDPoint3d* centre, const ZelElmdscr* arc);
/* The host's tolerance for comparing with zero. */
VENNADOK_API extern const double* fc_epsilonP;
/* A text element of count 16-bit characters at origin: font, height and
 * width (negative: mirrored), justification, rotation and slant (degrees),
 * the font's line-weight class. */
VENNADOK_API int zelText_createWide(ZelElmdscr** out, const ZelElmdscr* templ, const uint16_t* text, int32_t count,
                                    const ZelDPoint3d* origin, int32_t font, double height, double width,
                                    int32_t justification, double rotation, double slant, int32_t lineWeight);
/* The width of 'n' in a host font at a text height (the stand-in: 0.6 x
 * the height); 0 = known. */
VENNADOK_API int zelFontMgr_getnWidth(double* width, int32_t fontNumber, double height);
/* A shape with holes: a grouped-hole cell whose components are the outer
 * shapes (a chain) and then the holes (a chain); the chains become its. */
VENNADOK_API int zelElmdscr_createShapeWithHoles(ZelElmdscr** out, ZelElmdscr* outers, ZelElmdscr* holes);
/* Symbology of an element (and its components): colour 0-255, style 0-7,
 * weight 0-31. */
VENNADOK_API int zelElmdscr_setSymbology(ZelElmdscr* element, int32_t colour, int32_t style, int32_t weight);
/* Fills an element in colour; strips its fill. */
VENNADOK_API int zelElmdscr_addFill(ZelElmdscr* element, int32_t colour);
VENNADOK_API int zelElmdscr_stripFill(ZelElmdscr* element);
/* The host colour table: 256 red, green, blue triples; 0. */
VENNADOK_API int zelColor_getColorTable(uint8_t table[256][3]);
/* The element colour nearest to rgb (0x00BBGGRR) in the colour table. */
VENNADOK_API int zelColor_elementColorFromRGB(int32_t screen, uint32_t rgb);

/* The host's active text font: its number, text height and width; 0. */
VENNADOK_API int zelText_getFontInfo(int32_t* fontNumber, double* height, double* width);
/* The cap height of a host font (in design units); 0 = known. */
VENNADOK_API int zelFontMgr_getCapHeight(double* capHeight, int32_t fontNumber);
/* ---- Renderer: video memory -------------------------------------------------
 * The physical screen's memory: physicalWidth x physicalHeight pixel words
 * owned by the host, kept until a call with another size (which gives a new
 * block, zeroed); null for sizes of 0 or less. */
VENNADOK_API uint32_t* zelVideo_getMemory(int32_t physicalWidth, int32_t physicalHeight);

/* ---- OLE container: requests ----------------------------------------------
 * The host's event record and the element properties the polling call sets.
 * Each call is logged. */

/* Records an event of a kind (2: a module's wait that failed) with its text
 * (logged with the words {kind} and the text). */
VENNADOK_API void zelWin32_recordEvent(int kind, const char* text);
/* Sets properties of every element of the chain (components too); a null
 * pointer leaves that property: level, graphic group, lock (1 = locked).
 * Logged with the words {chain, group or -1, lock or -1}; 0. */
VENNADOK_API int zelElmdscr_setProperties(ZelElmdscr* chain, const int32_t* level, const uint32_t* graphicGroup,
                                          const int32_t* locked);

/* ---- OLE container: the host's window data ------------------------------ */
/* Copies the host's item `which` (110: the main window handle, ...) into
 * out (size bytes, zero-filled); 0, or 1 when the host has no such item. */
VENNADOK_API int zelWin32_getInternalData(void* out, int32_t size, int32_t which, int32_t a, int32_t b);


/* ---- OLE container: geometry, ranges, clipping and hatches -----------------
 * After a descriptor's header words come two words of its own (the one at
 * byte 36 a complex header takes over from a template), then its element
 * range: six 32-bit words in scan format (low x, y, z, high x, y, z; each
 * the signed integer with its top bit flipped, so that unsigned order is
 * numeric order), in whole design units, computed by zelElmdscr_validate. */
typedef struct ZelIPoint3d {
    int32_t x, y, z;
} ZelIPoint3d;

/* A box of the design the clipping goes against (z ignored). */
typedef struct ZelClipBlock {
    ZelDPoint3d low, high;
} ZelClipBlock;

/* A rectangle of whole units (left < right, top < bottom). */
typedef struct ZelRect {
    int32_t left, top, right, bottom;
} ZelRect;

/* A transform: x' = form3d[0][0] x + form3d[0][1] y + form3d[0][2] z +
 * form3d[0][3], and so on for y' and z'. */
typedef struct ZelTMatrix {
    double form3d[3][4];
} ZelTMatrix;

enum { ZEL_ELMDSCR_TEMPLATE_WORD_BYTE = 36, ZEL_ELMDSCR_RANGE_BYTE = 40 };

/* out[i] = transform x in[i] for count points (out may be in). */
VENNADOK_API void zelTMatrix_transformPointArray(ZelDPoint3d* out, const ZelTMatrix* transform, const ZelDPoint3d* in,
                                                 int32_t count);
/* Transforms an element and its components: points and origins; the axes
 * of ellipses and arcs, the height and width of texts and the size of
 * rasters scaled by the lengths of the transform's y and x columns (a
 * mirroring transform leaves texts readable); 0 = done. */
VENNADOK_API int zelElement_transform(ZelElmdscr* element, const ZelTMatrix* transform);

/* The next descriptor of a chain and the first component of a complex
 * header or cell (null when there is none). */
VENNADOK_API const ZelElmdscr* zelElmdscr_next(const ZelElmdscr* element);
VENNADOK_API const ZelElmdscr* zelElmdscr_firstComponent(const ZelElmdscr* element);
/* count points of scan-format words (3 a point) as integer points. */
VENNADOK_API void zelCnv_fromScanFormat(ZelIPoint3d* out, const uint32_t* words, int32_t count);
/* count integer points as design points. */
VENNADOK_API void zelCnv_IPointToDPointArray(ZelDPoint3d* out, const ZelIPoint3d* in, int32_t count);
/* The rotation by angle (radians, counter-clockwise) about z. */
VENNADOK_API void zelRMatrix_fromAngle(ZelRMatrix* out, double angle);
/* The box low-high rotated: the range of its eight rotated corners. */
VENNADOK_API void zelRMatrix_rotateRange(ZelDPoint3d* low, ZelDPoint3d* high, const ZelRMatrix* rotation);
/* out = the unit vector of a - b; its length before (0: out zero). */
VENNADOK_API double zelVec_computeNormal(ZelDPoint3d* out, const ZelDPoint3d* a, const ZelDPoint3d* b);
VENNADOK_API double zelVec_dotProduct(const ZelDPoint3d* a, const ZelDPoint3d* b);
/* The overlap of two rectangles in out; 1 when they overlap, 0 when not
 * (out untouched). */
VENNADOK_API int zelDialog_rectOverlap(ZelRect* out, const ZelRect* a, const ZelRect* b);
/* The part of an element inside the block (view -1: the design's own
 * coordinates): 0 = clipped, *inside the inside part as a new chain (null
 * when nothing lies inside); nonzero = not clipped (bad arguments, a view
 * other than -1), *inside untouched.  Lines and line strings are cut at the
 * block's edges; other elements are kept whole when they reach into it. */
VENNADOK_API int zelClip_element(ZelElmdscr** inside, const ZelElmdscr* element, const ZelClipBlock* block,
                                 int32_t view);
/* An associative hatch of a closed element: the hatch modifiers, the two
 * line spacings and angles (radians); 0 = added, nonzero for an element
 * that is not closed. */
VENNADOK_API int zelPattern_addAssociative(ZelElmdscr* element, int32_t modifiers, double space1, double angle1,
                                           double space2, double angle2);
/* ---- OLE container: design -----------------------------------------------
 * The master design file: elements at file positions 0, 1, ... (one top
 * element a position, with its components), each with a deleted flag, a
 * graphic group, a lock and user-data linkages.  Each call is logged. */

/* A range box: low x, y, z, high x, y, z in design units. */
typedef int32_t ZelRange[6];
/* The routine the element operations call for each element with the
 * element's range; its result is ignored. */
typedef int (*ZelElementRoutine)(ZelElmdscr* element, const int32_t* range, void* arg);

/* A scan list: words[] are the caller's scan words as it sets them
 * (words[0] the kind, then its arguments and filter words); the host keeps
 * its own fields behind them. */
enum { ZEL_SCANLIST_WORDS = 16 };
typedef struct ZelScanList {
    int32_t words[ZEL_SCANLIST_WORDS];
    int32_t rangeCheck; /* host fields */
    int32_t drawnOnly;
    int32_t ready;
} ZelScanList;
/* Scan answers: 10 = the end of the file was reached, 11 = the buffer is
 * full and more may follow; any other answer is a failure. */
enum { ZEL_SCAN_END = 10, ZEL_SCAN_MORE = 11 };
VENNADOK_API int zelScan_initScanlist(ZelScanList* list);
VENNADOK_API int zelScan_noRangeCheck(ZelScanList* list);
VENNADOK_API int zelScan_setDrawnElements(ZelScanList* list);
/* Makes the list ready to scan (file 0, the master file); 0. */
VENNADOK_API int zelScan_initialize(int32_t file, ZelScanList* list);
/* Scans from *position for live elements the list selects and writes their
 * positions into buffer: *size words in, the words written out; *position
 * is where the next call goes on. */
VENNADOK_API int zelScan_file(int32_t* buffer, int32_t* size, ZelScanList* list, int32_t* position);

/* The element at a position (valid until the design changes), or nonzero
 * when no element is there. */
VENNADOK_API int zelElement_read(const ZelElmdscr** element, int32_t position);
/* An element's level, graphic group and lock (null outputs skipped). */
VENNADOK_API int zelElement_getProperties(int32_t* level, uint32_t* graphicGroup, int32_t* locked,
                                          const ZelElmdscr* element);
/* The end of the design file (the next position) for file 0 and mode 0. */
VENNADOK_API int32_t zelElement_getFilePos(int32_t file, int32_t mode);
/* A copy of the element at a position as a new descriptor; 0 = read. */
VENNADOK_API int zelElmdscr_readToMaster(ZelElmdscr** out, int32_t position);
/* Calls routine(element, range, arg) for the element at position; 0 = done. */
VENNADOK_API int zelModify_elementSingle(int32_t file, int32_t position, int32_t a, int32_t b,
                                         ZelElementRoutine routine, void* arg, int32_t c);
/* Deletes the element at position from the design, keeping it for undo. */
VENNADOK_API int zelElmdscr_undoableDelete(const ZelElmdscr* element, int32_t position, int32_t undo);
/* Adds a copy of each top element of the chain to the design (the chain
 * stays the caller's); 0 = added. */
VENNADOK_API int zelElmdscr_add(ZelElmdscr* chain);
VENNADOK_API int zelElmdscr_display(ZelElmdscr* chain, int32_t mode, int32_t view);
/* Calls routine for every element of the chain (components too) with its
 * range; 0. */
VENNADOK_API int zelElmdscr_operation(ZelElmdscr* chain, ZelElementRoutine routine, void* arg, int32_t mode);
/* Appends inner (a chain) to the components of the cell header. */
VENNADOK_API int zelElmdscr_appendDscr(ZelElmdscr* cell, ZelElmdscr* inner);
/* The size of the chain in design-file words. */
VENNADOK_API int32_t zelElmdscr_igdsSize(const ZelElmdscr* chain);

/* User-data linkages: header points at the linkage's first 4 bytes (the
 * header word, low byte the count of 16-bit words after it, and the
 * user-data identifier), data at the rest.  0 = appended to every top
 * element of *holder; nonzero for a bad header. */
VENNADOK_API int zelLinkage_appendUsingDescr(ZelElmdscr** holder, const void* header, const void* data, int32_t a,
                                             int32_t b, int32_t c);
/* The bytes of the first linkage with the identifier on the element (its
 * size in *size), or null. */
VENNADOK_API const void* zelLinkage_extractUsingDescr(int32_t* size, const ZelElmdscr* element, int32_t identifier);

/* A cell header (no components yet): name (may be null), origin (null:
 * 0, 0, 0); 0 = made. */
VENNADOK_API int zelCell_create(ZelElmdscr** out, const char* name, const ZelDPoint3d* origin, int32_t mode);
/* Sets the cell's origin and range from its components, and (unless null)
 * its transformation words (tcbP->dimension squared of them, by rows). */
VENNADOK_API int zelCell_setOriginAndRange(ZelElmdscr* cell, const int32_t* transform);

/* Transformations (ZelTMatrix above: rotation and scale, translation last). */
VENNADOK_API int zelTMatrix_translate(ZelTMatrix* out, double x, double y, double z);
VENNADOK_API int zelTMatrix_scale(ZelTMatrix* out, double x, double y, double z);
/* out = a x b (b applied first). */
VENNADOK_API int zelTMatrix_multiply(ZelTMatrix* out, const ZelTMatrix* a, const ZelTMatrix* b);
VENNADOK_API int zelElmdscr_transform(ZelElmdscr* chain, const ZelTMatrix* transform);

/* Stores a host control variable (number) from size bytes at address. */
VENNADOK_API int zelParams_storeType9Variable(const void* address, int32_t size, int32_t number);
VENNADOK_API int zelImage_rasterElementDraw(int32_t a, int32_t b, int32_t c);

#ifdef __cplusplus
}
#endif

#endif
