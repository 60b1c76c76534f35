/* pomerin.h - the exports of the web access module pomerin.so: URL
 * requests run on the module's own web thread, and the cache index of
 * downloaded files ("webfiles.idx" in KV_WEBFILES_DIR).  C linkage.
 *
 * Widths: the host was a 32-bit program.  A job handle is a pointer; every
 * other argument and result is a 32-bit integer or a text.  Times are
 * seconds since 1970 (UTC) as unsigned 32-bit numbers. */
#ifndef POMERIN_H
#define POMERIN_H

#include <stdint.h>

#include "vennadok.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The opaque handle of one URL transfer. */
typedef struct WebJob WebJob;

/* Job states, as webDlm_getUrlProgress reports them. */
enum {
    WEBJOB_STARTED = 1,
    WEBJOB_RESOLVING = 2,
    WEBJOB_OPENING = 3,
    WEBJOB_SENDING = 4,
    WEBJOB_RECEIVING = 5,
    WEBJOB_FINISHING = 6,
    WEBJOB_FAILED = 7,
    WEBJOB_DONE = 8
};

/* Results. */
enum {
    WEB_OK = 0,
    WEB_FAILED = 0x8000,       /* generic failure, unknown handle, aborted */
    WEB_RESOLVE_OR_CONNECT = -50,
    WEB_TRANSFER_BROKEN = -51, /* time-out, cut, empty reply */
    WEB_NOT_FOUND = -52,       /* HTTP error status, missing file, redirect loop */
    WEB_RUNNING = -53,         /* finish asked while the job runs */
    WEB_NOT_AUTHORISED = -54
};

/* Protocol numbers of the option calls. */
enum {
    WEBPROTO_HTTP = 0,
    WEBPROTO_FTP = 1,
    WEBPROTO_GOPHER = 2,
    WEBPROTO_FILE = 3,
    WEBPROTO_SOCKS = 12
};

/* Cache entry kinds: 0 kept, anything else temporary. */
enum { WEBCACHE_KEEP = 0, WEBCACHE_TEMPORARY = 1 };

/* ---- The module protocol ---- */
DLM_EXPORT int initialize(intptr_t a1, intptr_t a2, void* moduleHandle, int32_t hostVersion);

/* ---- Requests (webDlm_*) ---- */
DLM_EXPORT int32_t webDlm_initialize(void);
DLM_EXPORT int32_t webDlm_unload(void);
DLM_EXPORT WebJob* webDlm_urlRequestBegin(const char* method, const char* url, const char* localFile,
                                          const char* credentials, intptr_t callerValue,
                                          uint32_t ifModifiedSince);
DLM_EXPORT int32_t webDlm_getUrlProgress(WebJob* job, int32_t* received, int32_t* expected,
                                         int32_t* state);
DLM_EXPORT int32_t webDlm_getUrlFinish(WebJob* job);
DLM_EXPORT uint32_t webDlm_getLastModified(WebJob* job);
DLM_EXPORT int32_t webDlm_stopBrowser(WebJob* job);
DLM_EXPORT int32_t webDlm_isBrowserWorking(void);
DLM_EXPORT int32_t webDlm_setFileAttributes(const char* path, int32_t mode);
DLM_EXPORT int32_t webDlm_setOption(int32_t protocol, const char* key, const char* value);
DLM_EXPORT int32_t webDlm_getOption(int32_t protocol, const char* key, char* buffer, int32_t size);

/* ---- The cache index (pomelFile_*) ----
 * Output buffers: paths and URLs 256 bytes (ZEL_MAXPATH), info 32 bytes. */
enum { POMELFILE_INFO_SIZE = 32 };

DLM_EXPORT int32_t pomelFile_addEntry(const char* url, const char* path, int32_t kind, int32_t stamp,
                                      int32_t size, uint32_t lastUse);
DLM_EXPORT int32_t pomelFile_findLocalInfoForURL(char* path, int32_t* kind, int32_t* stamp, char* info,
                                                 const char* url);
DLM_EXPORT int32_t pomelFile_findInfoForLocalFile(char* url, int32_t* kind, int32_t* stamp,
                                                  const char* path);
DLM_EXPORT int32_t pomelFile_setInfoForLocalFile(const char* url, int32_t kind, int32_t stamp,
                                                 const char* path, int32_t add);
DLM_EXPORT int32_t pomelFile_setInfoForURL(const char* url, const char* info);
DLM_EXPORT int32_t pomelFile_getLocalFileName(char* result, const char* url);
DLM_EXPORT int32_t pomelFile_handleAbortedDownload(void);

#ifdef __cplusplus
}

/* The interface passes no records; what the host keeps is the job handle
 * (pointer-sized) and the 32-bit words. */
static_assert(sizeof(WebJob*) == sizeof(void*));
static_assert(sizeof(int32_t) == 4 && sizeof(uint32_t) == 4);
#endif

#endif
