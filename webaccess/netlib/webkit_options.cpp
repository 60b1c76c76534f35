// The library's options by protocol number and key, with their defaults.
#include "webkit.h"

#include <cstdlib>

namespace pomerin::netlib {

namespace {

bool knownProtocol(int protocol) {
    return protocol == kProtoHttp || protocol == kProtoFtp || protocol == kProtoGopher || protocol == kProtoFile ||
           protocol == kProtoSocks;
}

// Defaults of the keys the transfers read; every other key is kept as given.
const char* defaultOf(int protocol, const std::string& key) {
    if (key == "connect_timeout") return "30";
    if (key == "stall_timeout") return "60";
    if (key == "timeout") return "0";
    if (key == "max_redirects") return "10";
    if (protocol == kProtoFtp && key == "passive") return "1";
    return "";
}

}  // namespace

int webKit_protocolOfScheme(const std::string& scheme) {
    if (scheme == "http" || scheme == "https") return kProtoHttp;
    if (scheme == "ftp") return kProtoFtp;
    if (scheme == "gopher") return kProtoGopher;
    if (scheme == "file") return kProtoFile;
    return -1;
}

void webKit_setOption(WebKit& kit, int protocol, const std::string& key, const char* value) {
    if (!knownProtocol(protocol)) return;
    if (value) {
        kit.options[protocol][key] = value;
    } else {
        kit.options[protocol].erase(key);
    }
}

bool webKit_getOption(const WebKit& kit, int protocol, const std::string& key, std::string& value) {
    if (!knownProtocol(protocol)) return false;
    auto p = kit.options.find(protocol);
    if (p != kit.options.end()) {
        auto k = p->second.find(key);
        if (k != p->second.end()) {
            value = k->second;
            return true;
        }
    }
    value = defaultOf(protocol, key);
    return true;
}

long webKit_optionNumber(const WebKit& kit, int protocol, const std::string& key) {
    std::string text;
    webKit_getOption(kit, protocol, key, text);
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < 0) n = std::strtol(defaultOf(protocol, key), nullptr, 10);
    return n;
}

}  // namespace pomerin::netlib
