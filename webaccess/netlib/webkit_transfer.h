// One libcurl transfer and what the binding keeps beside it (internal to
// the binding).
#pragma once

#include "webkit.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>

namespace pomerin::netlib {

struct Transfer {
    WebKit* kit = nullptr;
    TransferClient* client = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::FILE* upload = nullptr;
    TransferRequest request;
    bool http = false;          // http or https: headers come from the server
    bool digest = false;        // the retry with Digest authorisation is running
    bool digestOffered = false; // the current response challenges with Digest
    bool delivered = false;     // headersReceived was called
    bool bodyWanted = false;    // the client takes the body
    bool receiving = false;     // "Rece" was reported
    bool headersEnded = false;  // the blank line ending the response's header block came
    ResponseInfo info;          // of the response being read
    // Stall detection: the transfer fails when no byte moves for stallLimit.
    std::chrono::steady_clock::duration stallLimit{};
    std::chrono::steady_clock::time_point lastActivity;
    curl_off_t bytesMoved = 0;
    bool stalled = false;
};

// Sets the easy handle up for the request (headers, authorisation, proxy,
// time-outs, callbacks).  False when libcurl refuses a setting.
bool webKit_configure(Transfer& t);
// Frees what a transfer holds besides itself.
void webKit_release(Transfer& t);
// Completes a transfer that libcurl finished with code (or that was aborted:
// CURLE_ABORTED_BY_CALLBACK): reports and frees it.
void webKit_finish(WebKit& kit, Transfer* t, CURLcode code);

}  // namespace pomerin::netlib
