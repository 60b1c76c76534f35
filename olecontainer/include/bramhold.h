/* bramhold.h - the exports of the OLE container module bramhold.so, with C
 * linkage, as the host and its application programs call them.
 *
 * Widths: words of the original interface that hold pointers or handles are
 * pointer-sized here; numbers stay 32-bit. */
#ifndef BRAMHOLD_H
#define BRAMHOLD_H

#include <stdint.h>

#include "vennadok.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Module frame -------------------------------------------------------- */

/* The host's module entry: a host version above 0x500 is refused (-1, with a
 * message through dlmSystem_displayError); else 0, and the first call binds
 * the host's console printer. */
DLM_EXPORT int initialize(intptr_t a1, intptr_t a2, void* moduleHandle, int32_t hostVersion);

/* Reads (null text, or a text with '*'), overrides (a text without '?') or
 * lists (a text with '?') the module's settings; 0. */
DLM_EXPORT int bramholdUtil_getConfiguration(const char* text);

/* The host configuration variable KV_BRAMHOLD_<section>_<key>: 0 and its
 * value when it is set and reads as that kind, else the default and 1. */
DLM_EXPORT int bramholdUtil_getConfigInt(int32_t* out, const char* section, const char* key,
                                         int32_t defaultValue);
DLM_EXPORT int bramholdUtil_getConfigDouble(double* out, const char* section, const char* key,
                                            double defaultValue);
/* Copies at most size-1 characters, always terminated (the default when the
 * variable is unset: result 1). */
DLM_EXPORT int bramholdUtil_getConfigString(char* out, int32_t size, const char* section,
                                            const char* key, const char* defaultValue);
/* count int32 defaults follow; the variable's tokens (split at blanks,
 * commas and tabs) replace them in order.  1 when a token does not read or
 * fewer than count were given. */
DLM_EXPORT int bramholdUtil_getConfigIntArray(int32_t* out, const char* section, const char* key,
                                              int32_t count, ...);

/* One trace-log entry when mask meets the DebugLogLevel setting; mask. */
DLM_EXPORT uint32_t log_printf(uint32_t mask, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

/* The storage file name for the current design file, copied into out
 * (ZEL_MAXPATH bytes) and returned; with null, a module buffer that the next
 * call overwrites.  "" without a design file. */
DLM_EXPORT char* bramhold_getOleStorageFilenameFromDgnName(char* out);

/* WaitForSingleObject on the host's behalf. */
DLM_EXPORT uint32_t bramhold_waitForSingleObject(void* handle, uint32_t milliseconds);

/* The host's completion bar.  Open: 0 when the bar dialog was found. */
DLM_EXPORT int bramholdUtil_openCompletionBar(const char* text);
DLM_EXPORT int bramholdUtil_updateCompletionBar(const char* text, int percent);
DLM_EXPORT int bramholdUtil_closeCompletionBar(void);

/* Host font number of a font name, through the font map of section
 * FontMap: 0 = found. */
DLM_EXPORT int bramholdUtil_fontNumberFromName(int* number, const char* name);

/* holder: a record whose single field is a pointer to a block of the OLE
 * task allocator; frees the block and clears the field. */
DLM_EXPORT void bramholdUtil_freeUsingIMalloc(void* holder);

/* ---- Metafile translator -------------------------------------------------- */

/* Words the host publishes to the module: a published flag, the two
 * call-back handles (pointer-sized) for dlmSystem_callZelFunction, and two
 * values.  The module only reads the handles. */
typedef struct DlmPublish {
    int32_t published;
    intptr_t callbackWord1;
    intptr_t callbackWord2;
    int32_t value3;
    int32_t value4;
} DlmPublish;

DLM_EXPORT extern DlmPublish publishToDlm;

/* Translates a standard metafile (a gdilite metafile handle, consumed; null:
 * the file "c:\m.wmf") into an element chain: 0 = *out holds the chain,
 * -1 = nothing was produced. */
DLM_EXPORT int bramhold_buildElmdscrFromMetafile(ZelElmdscr** out, void* metafile);

/* Translates an enhanced metafile (a gdilite handle, not consumed): 0 = *out
 * holds the chain, 0x8000 = nothing was produced. */
DLM_EXPORT int wmfxlate_translateEnhanced(ZelElmdscr** out, void* metafile);

/* Element colour of an RGB colour (0x00BBGGRR; only the low 24 bits
 * count); index -1 rebuilds the matching palette from the host colour
 * table (with UseWindowsColorMatch) and gives 0. */
DLM_EXPORT int wmfxlate_cvtRGBToElementColor(int32_t index, uint32_t rgb);

/* ---- OLE thread ------------------------------------------------------------ */

/* Starts the OLE thread (it returns once the thread's queue exists); the
 * thread's handle, null when it could not start. */
DLM_EXPORT void* bramhold_startOleThread(void);
/* Closes the container window and waits for the thread to end, dispatching
 * the calling thread's messages meanwhile; gives up after IPCTimeout (0: no
 * limit) with a trace.  0; at once when no thread was started. */
DLM_EXPORT int bramhold_terminateOleThread(void);
/* The OLE thread's body: its exit code. */
DLM_EXPORT uint32_t bramhold_launchOleThread(void* parameter);
/* The error report (codes 1-9): the message box's result; a fatal report on
 * the OLE thread does not return (the thread ends). */
DLM_EXPORT int bramholdThread_reportError(int code, int fatal);
/* The container window's title becomes "CONTAIN - text". */
DLM_EXPORT void bramholdWindow_setTitle(const char* text);
/* Creates and prepares the container window on the calling thread: 1 =
 * ready, 0 = failed. */
DLM_EXPORT int init_inst(void* instance, int show);

/* ---- Requests between the host's thread and the OLE thread ----------------- */

/* Request messages (thread messages to the OLE thread). */
enum {
    WMPTM_INSERT_OBJECT = 0x801,
    WMPTM_GET_VERBS_FROM_OBJECT = 0x802,
    WMPTM_ACTIVATE_OBJECT_VERB = 0x803,
    WMPTM_FREE_UNUSED_LIBRARIES = 0x804,
    WMPTM_ASK_OBJECT_TO_DRAW_METAFILE = 0x805,
    WMPTM_ADD_NEW_OBJECT_TO_STORAGE = 0x806,
    WMPTM_INVOKE_LINKS_DIALOG = 0x807,
    WMPTM_SAVE_ALL_OBJECTS_TO_FILE = 0x808,
    WMPTM_OPEN_OLE_FILE = 0x809,
    WMPTM_ADVISE_SAVE_ALL_OBJECTS_TO_FILE = 0x80A,
    WMPTM_CLOSE_OLE_FILE = 0x80B,
    WMPTM_DELETE_OBJECT_FROM_STORAGE = 0x80C
};

/* Request blocks: each begins with its status word. */
typedef struct BramholdInsertBlock {
    int32_t status;       /* 0 done, 1 failed or timed out, else the fault code */
    int32_t result;       /* 0 inserted, 1 not */
    int32_t inserted;     /* 1 inserted */
    int32_t objectNumber; /* -1 when none */
    int32_t left, top, right, bottom;
    void* event;          /* written by the no-wait stub */
} BramholdInsertBlock;

enum { BRAMHOLD_MAX_VERBS = 50, BRAMHOLD_VERB_NAME = 52, BRAMHOLD_USER_TYPE = 56 };
typedef struct BramholdVerb {
    int32_t verb;
    char name[BRAMHOLD_VERB_NAME]; /* at most 49 characters */
    int32_t menuFlags;
    int32_t attributes;
    char spare[4];
} BramholdVerb;
typedef struct BramholdVerbsBlock {
    int32_t status; /* 0, 1 = no object with that number */
    int32_t objectNumber;
    int32_t verbCount;
    char userType[BRAMHOLD_USER_TYPE]; /* at most 49 characters */
    BramholdVerb verbs[BRAMHOLD_MAX_VERBS];
} BramholdVerbsBlock;

typedef struct BramholdActivateBlock {
    int32_t status;
    int32_t objectNumber;
    int32_t verb;
} BramholdActivateBlock;

typedef struct BramholdDrawBlock {
    int32_t status;  /* preset 1; 0 once the object was asked */
    void* object;    /* the object record */
    void* metafile;  /* out: a gdilite metafile handle */
} BramholdDrawBlock;

typedef struct BramholdAddBlock {
    int32_t status;
    int32_t objectNumber;
    int32_t link;    /* nonzero: a link, 0: embedded */
} BramholdAddBlock;

typedef struct BramholdLinksBlock {
    int32_t status;
    int32_t result;  /* the edit-links dialog's result */
    void* event;     /* written by the stub */
} BramholdLinksBlock;

typedef struct BramholdStatusBlock {
    int32_t status;
} BramholdStatusBlock;

typedef struct BramholdDeleteBlock {
    int32_t status;
    void* object;    /* the object record */
    void* successor; /* out: the record after it, null at the end */
} BramholdDeleteBlock;

/* Waiting stubs: 0 = served (the block holds the result), 1 = not sent or
 * timed out (status 1).  A timed-out request never writes the block later. */
DLM_EXPORT int bramholdClientStub_insertObjectIntoDgn(BramholdInsertBlock* block);
DLM_EXPORT int bramholdClientStub_getVerbsFromObject(BramholdVerbsBlock* block);
DLM_EXPORT int bramholdClientStub_activateObjectVerb(BramholdActivateBlock* block);
DLM_EXPORT int bramholdClientStub_askObjectToDrawMetafile(BramholdDrawBlock* block);
DLM_EXPORT int bramholdClientStub_addNewObjectToStorage(BramholdAddBlock* block);
DLM_EXPORT int bramholdClientStub_saveAllObjectsToFile(BramholdStatusBlock* block);
DLM_EXPORT int bramholdClientStub_openOleFile(BramholdStatusBlock* block);
DLM_EXPORT int bramholdClientStub_closeOleFile(BramholdStatusBlock* block);
DLM_EXPORT int bramholdClientStub_deleteObjectFromStorage(BramholdDeleteBlock* block);
/* No-wait stubs: the stub's event goes into the block, then the post; 0, or
 * 1 when the post failed.  The block must live until the event is set. */
DLM_EXPORT int bramholdClientStubNoWait_insertObjectIntoDgn(BramholdInsertBlock* block);
DLM_EXPORT int bramholdClientStubNoWait_invokeLinksDialog(BramholdLinksBlock* block);

/* The host thread's polling call: re-translates the objects whose view
 * changed; 0. */
DLM_EXPORT int bramholdIPC_processReqestsFromOle(void);
DLM_EXPORT void bramholdIPC_assertViewOfObjectChangedCounter(void* object);
DLM_EXPORT void bramholdIPC_resetViewOfObjectChangedCounter(void* object);
/* The OLE thread's request dispatcher: 1 = a request was served. */
DLM_EXPORT int bramholdIpcStub_processPTMMessages(const void* message);
DLM_EXPORT void bramholdIpcStub_signalRequestCompleted(void* event);

/* ---- Container objects ---------------------------------------------------- */

/* The host's walk over the objects: a record whose only field is an object
 * (null to start). */
typedef struct BramholdObjectCursor {
    void* object;
} BramholdObjectCursor;

/* Exports for the host (any thread; each checks the object against the list
 * under the list's lock).  The number of objects; the cursor's next object
 * (the first from null): 1 with its number, 0 at the end, for a null cursor
 * or an object no longer in the list; the number the next object gets. */
DLM_EXPORT int bramholdConObject_countAllObjects(void);
DLM_EXPORT int bramholdConObject_enumGetNextObjectNumber(BramholdObjectCursor* cursor, int32_t* number);
DLM_EXPORT int bramholdConObject_getNextObjectNumber(void);
/* OLE thread: every object saves itself and the working storage is
 * committed, then the storage file is saved; 0. */
DLM_EXPORT int32_t bramholdConFile_saveAllObjectsToFile(void);
/* The flags word (0x1 open, 0x2 static, 0x4 linked, 0x8 embedded); 0 for an
 * unknown object. */
DLM_EXPORT uint32_t bramholdConObject_getLinkType(void* object);
DLM_EXPORT uint32_t bramholdConObject_getObjectFlags(void* object);
/* Replaces the flags word: the object, null for an unknown one. */
DLM_EXPORT void* bramholdConObject_replaceObjectFlags(void* object, uint32_t flags);

/* The paste strategy's block shared with the host: word 4 the chosen
 * strategy, word 5 the clipboard format of the last offered object, words
 * 18, 19 and 20 the host's identifiers of the metafile, embedded and linked
 * paste-special entries.  The other words belong to the host. */
enum { BRAMHOLD_CMA_WORDS = 32 };
DLM_EXPORT extern int32_t cma[BRAMHOLD_CMA_WORDS];
enum { BRAMHOLD_PASTE_ENTRY = 100, BRAMHOLD_PASTE_OPTION = 96, BRAMHOLD_PASTE_NONE = 0x8000 };
/* The host's clipboard code offers format: adds paste entries (100 bytes
 * each, at *entries) and option entries (96 bytes, at *options) for it,
 * advancing the positions and counts; 0 when an entry was added, else
 * 0x8000. */
DLM_EXPORT int bramholdClipboardNative_pasteStrategyAlternate(int32_t* entryCount, unsigned char** entries,
                                                               const int32_t* format, int32_t enable,
                                                               unsigned char** options, int32_t* optionCount);


/* ---- Graphic groups and object linkage ------------------------------------
 * The picture of an object is a graphic group of design elements, each
 * carrying the object linkage (user data 45086) with the object key. */
typedef struct BramholdObjectKey {
    int32_t number; /* object number */
    int32_t second; /* 0 from every caller */
} BramholdObjectKey;

/* Appends the object linkage of the key to every element of *holder; 0. */
DLM_EXPORT int bramhold_attachOleLinkageToDescr(ZelElmdscr** holder, const BramholdObjectKey* key);
/* The next graphic-group number (the host's counter, then incremented). */
DLM_EXPORT int bramhold_getNextGG(void);
/* 0 and *group: the group of the elements carrying the object's linkage;
 * 1 when none is found or the scan fails. */
DLM_EXPORT int bramhold_getGGNumberByObjectId(uint32_t* group, int32_t objectNumber);
/* Scales and moves the chain into the old range box (low x, y, z, high x,
 * y, z); 0. */
DLM_EXPORT int bramhold_cvtNewGeometryIntoOld(ZelElmdscr* chain, const int32_t* oldBox);
/* A new group from the metafile file "c:\m.wmf"; 0. */
DLM_EXPORT int w_addnew(void);
/* "GROUP HANDLE ENHANCED" (handle hexadecimal): replaces the group's
 * elements by the metafile's translation; 0. */
DLM_EXPORT int w_updategg(const char* text);

#ifdef __cplusplus
}
#endif

#endif
