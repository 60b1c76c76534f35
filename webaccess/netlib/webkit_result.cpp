// libcurl's outcome of a transfer in the library's failure codes.
#include "webkit.h"

#include <curl/curl.h>

namespace pomerin::netlib {

int webKit_resultCode(int curlCode, long httpStatus, int proxyError) {
    switch (static_cast<CURLcode>(curlCode)) {
        case CURLE_OK:
            if (httpStatus == 401) return kNetUnauthorised;
            if (httpStatus == 407) return kNetProxyUnauthorised;
            if (httpStatus >= 400) return kNetHttpError;
            return kNetOk;
        case CURLE_COULDNT_RESOLVE_HOST:
            return kNetResolve;
        case CURLE_COULDNT_CONNECT:
            return kNetConnect;
        case CURLE_COULDNT_RESOLVE_PROXY:
            return kNetProxy;
        case CURLE_PROXY:
            return proxyError == CURLPX_USER_REJECTED ? kNetProxyUnauthorised : kNetProxy;
        case CURLE_OPERATION_TIMEDOUT:
            return kNetTimeout;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_WEIRD_SERVER_REPLY:
            return kNetBroken;
        case CURLE_HTTP_RETURNED_ERROR:
            return httpStatus == 401 ? kNetUnauthorised : httpStatus == 407 ? kNetProxyUnauthorised : kNetHttpError;
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_FILE_COULDNT_READ_FILE:
        case CURLE_FTP_COULDNT_RETR_FILE:
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_TOO_MANY_REDIRECTS:
            return kNetNotFound;
        case CURLE_LOGIN_DENIED:
            return kNetUnauthorised;
        default:
            return kNetFailed;
    }
}

}  // namespace pomerin::netlib
