// bramholdUtil_getConfiguration: the table of the module's 34 keys and how
// each is read from its host variable, overridden from a text and listed;
// then the storage file suffix and the host texts.
#include "bramhold.h"
#include "bramhold_config_scan.h"
#include "bramhold_log.h"
#include "bramhold_settings.h"

#include <cinttypes>
#include <cstring>

namespace bramhold {

namespace {

enum class KeyKind { Hex, Int, Double };

// Defaults that come from the host's constants or from another setting.
enum class Default { Value, Ten, Plus45Degrees, Minus45Degrees, AutoSaveInterval };

struct ConfigKey {
    const char* section;
    const char* key;
    KeyKind kind;
    int32_t BramholdSettings::*intField;
    double BramholdSettings::*doubleField;
    int32_t value;
    Default from = Default::Value;
};

using S = BramholdSettings;
constexpr const char* kDebug = "Debug";
constexpr const char* kConfig = "Config";

// In the order they are read, overridden and listed.
const ConfigKey kKeys[] = {
    {kDebug, "DebugLogLevel", KeyKind::Hex, &S::debugLogLevel, nullptr, 0},
    {kDebug, "DebugOleLevel", KeyKind::Hex, &S::debugOleLevel, nullptr, 0},
    {kDebug, "CreateWmfxlateLogFile", KeyKind::Int, &S::createWmfxlateLogFile, nullptr, 0},
    {kDebug, "BoxAuxShapes", KeyKind::Int, &S::boxAuxShapes, nullptr, 0},
    {kDebug, "DebugBreak", KeyKind::Int, &S::debugBreak, nullptr, 0},
    {kDebug, "ShowNativeWindow", KeyKind::Int, &S::showNativeWindow, nullptr, 0},
    {kDebug, "CreateWmfDiskFiles", KeyKind::Int, &S::createWmfDiskFiles, nullptr, 0},
    {kConfig, "StartOleThread", KeyKind::Int, &S::startOleThread, nullptr, 1},
    {kConfig, "ChangeMenus", KeyKind::Int, &S::changeMenus, nullptr, 1},
    {kConfig, "ObjectsOnPasteSpecialMenu", KeyKind::Int, &S::objectsOnPasteSpecialMenu, nullptr, 1},
    {kConfig, "WindowsToStrokeText", KeyKind::Int, &S::windowsToStrokeText, nullptr, 0},
    {kConfig, "AllowFilledBackgroundText", KeyKind::Int, &S::allowFilledBackgroundText, nullptr, 1},
    {kConfig, "DoesBlackAndWhiteInvert", KeyKind::Int, &S::doesBlackAndWhiteInvert, nullptr, 1},
    {kConfig, "AddWhiteBackground", KeyKind::Int, &S::addWhiteBackground, nullptr, 0},
    {kConfig, "AllowFullImageFill", KeyKind::Int, &S::allowFullImageFill, nullptr, 1},
    {kConfig, "EnableViewFillAttribute", KeyKind::Int, &S::enableViewFillAttribute, nullptr, 0},
    {kConfig, "EnableViewGraphicGroupLock", KeyKind::Int, &S::enableViewGraphicGroupLock, nullptr, 0},
    {kConfig, "EnableElementLock", KeyKind::Int, &S::enableElementLock, nullptr, 2},
    {kConfig, "CreateObjectsAsCells", KeyKind::Int, &S::createObjectsAsCells, nullptr, 1},
    {kConfig, "FillPatternedAreas", KeyKind::Int, &S::fillPatternedAreas, nullptr, 0},
    {kConfig, "UseILockBytes", KeyKind::Int, &S::useILockBytes, nullptr, 0},
    {kConfig, "UseInterCharacterSpacing", KeyKind::Int, &S::useInterCharacterSpacing, nullptr, 1},
    {kConfig, "UseWindowsColorMatch", KeyKind::Int, &S::useWindowsColorMatch, nullptr, 1},
    {kConfig, "ActivateAfterPaste", KeyKind::Int, &S::activateAfterPaste, nullptr, 1},
    {kConfig, "CrossHatchModifiers", KeyKind::Hex, &S::crossHatchModifiers, nullptr, 15},
    {kConfig, "CrossHatchSpace1", KeyKind::Double, nullptr, &S::crossHatchSpace1, 0, Default::Ten},
    {kConfig, "CrossHatchSpace2", KeyKind::Double, nullptr, &S::crossHatchSpace2, 0, Default::Ten},
    {kConfig, "CrossHatchAngle1", KeyKind::Double, nullptr, &S::crossHatchAngle1, 0, Default::Plus45Degrees},
    {kConfig, "CrossHatchAngle2", KeyKind::Double, nullptr, &S::crossHatchAngle2, 0, Default::Minus45Degrees},
    {kConfig, "IPCTimeout", KeyKind::Int, &S::ipcTimeout, nullptr, 300000},
    {kConfig, "AutoSaveMethod", KeyKind::Int, &S::autoSaveMethod, nullptr, 0},
    {kConfig, "AutoSaveInterval", KeyKind::Int, &S::autoSaveInterval, nullptr, 0, Default::AutoSaveInterval},
    {kConfig, "SaveOleFileInDgnFile", KeyKind::Int, &S::saveOleFileInDgnFile, nullptr, 1},
    {kConfig, "KeepTempOleFile", KeyKind::Int, &S::keepTempOleFile, nullptr, 0},
};
static_assert(std::size(kKeys) == 34);

double doubleDefault(const ConfigKey& k) {
    switch (k.from) {
        case Default::Ten: return *fc_10P;
        case Default::Plus45Degrees: return 45.0 * *fc_piover180P;
        case Default::Minus45Degrees: return -45.0 * *fc_piover180P;
        default: return 0.0;
    }
}

int32_t intDefault(const ConfigKey& k, const BramholdSettings& s) {
    if (k.from == Default::AutoSaveInterval) return s.autoSaveMethod != 0 ? 300000 : 18000;
    return k.value;
}

// The characters straight after the key's first occurrence in text.
const char* afterKeyName(const char* text, const char* key) {
    const char* at = std::strstr(text, key);
    return at == nullptr ? nullptr : at + std::strlen(key);
}

void readKey(const ConfigKey& k, BramholdSettings& s) {
    if (k.kind == KeyKind::Double) {
        double v = 0;
        bramholdUtil_getConfigDouble(&v, k.section, k.key, doubleDefault(k));
        storeSetting(s.*k.doubleField, v);
    } else {
        // A variable gives a decimal number, also for the hexadecimal keys.
        int32_t v = 0;
        bramholdUtil_getConfigInt(&v, k.section, k.key, intDefault(k, s));
        storeSetting(s.*k.intField, v);
    }
}

void overrideKey(const ConfigKey& k, BramholdSettings& s, const char* text) {
    const char* after = afterKeyName(text, k.key);
    if (after == nullptr) return;
    if (k.kind == KeyKind::Double) {
        double v = 0;
        if (scanDouble(after, v)) storeSetting(s.*k.doubleField, v);
        return;
    }
    int32_t v = 0;
    const bool scanned = k.kind == KeyKind::Hex ? scanHex(after, v) : scanDecimal(after, v);
    if (scanned) storeSetting(s.*k.intField, v);
}

void listKey(const ConfigKey& k, const BramholdSettings& s, bool listing) {
    const bool tracing = s.debugLogLevel != 0;
    if (!listing && !tracing) return;
    // A listing is written whatever the trace level; other modes trace.
    auto write = [&](const char* format, auto value) {
        if (listing) {
            logWrite(format, k.key, value);
        } else {
            log_printf(2, format, k.key, value);
        }
    };
    switch (k.kind) {
        case KeyKind::Hex: write("%-30s%08x\n", static_cast<unsigned>(s.*k.intField)); break;
        case KeyKind::Double: write("%-30s%f\n", s.*k.doubleField); break;
        case KeyKind::Int: write("%-30s%d\n", s.*k.intField); break;
    }
}

void loadHostTexts(HostTexts& t) {
    struct Text {
        char* buffer;
        int32_t size;
        int32_t number;
    };
    const Text texts[] = {
        {t.pasteSpecialEmbedded, sizeof t.pasteSpecialEmbedded, 5},
        {t.pasteSpecialLinked, sizeof t.pasteSpecialLinked, 4},
        {t.pasteSpecialMetafilePicture, sizeof t.pasteSpecialMetafilePicture, 6},
        {t.substitutingFont, sizeof t.substitutingFont, 7},
        {t.messageFromLiveLinks, sizeof t.messageFromLiveLinks, 9},
        {t.object, sizeof t.object, 10},
    };
    for (const Text& text : texts) zelResource_loadFromStringList(text.buffer, 0, 2, text.number, text.size);
}

void traceTexts(const BramholdSettings& s, const HostTexts& t) {
    log_printf(2, "Printf address               %08" PRIxPTR "\n", reinterpret_cast<uintptr_t>(hostPrinter()));
    log_printf(2, "OleFileSuffix                '%.100s'\n", s.oleFileSuffix);
    log_printf(2, "PasteSpecialEmbedded         '%s'\n", t.pasteSpecialEmbedded);
    log_printf(2, "PasteSpecialLinked           '%s'\n", t.pasteSpecialLinked);
    log_printf(2, "SubstutitingFont             '%s'\n", t.substitutingFont);
    log_printf(2, "MessageFromLiveLinks         '%s'\n", t.messageFromLiveLinks);
    log_printf(2, "PasteSpecialMetafilePicture  '%s'\n", t.pasteSpecialMetafilePicture);
    log_printf(2, "Object                       '%s'\n", t.object);
}

}  // namespace

}  // namespace bramhold

extern "C" int bramholdUtil_getConfiguration(const char* text) {
    using namespace bramhold;
    BramholdSettings& s = settings();
    const bool listing = text != nullptr && std::strchr(text, '?') != nullptr;
    const bool reading = text == nullptr || (!listing && std::strchr(text, '*') != nullptr);
    const bool overriding = text != nullptr && !listing;
    for (const ConfigKey& k : kKeys) {
        if (reading) readKey(k, s);
        if (overriding) overrideKey(k, s, text);
        listKey(k, s, listing);
    }
    char suffix[sizeof s.oleFileSuffix];
    bramholdUtil_getConfigString(suffix, sizeof suffix, "Config", "OleFileSuffix", "ole");
    std::memcpy(s.oleFileSuffix, suffix, sizeof suffix);
    loadHostTexts(hostTexts());
    if (s.debugLogLevel != 0) traceTexts(s, hostTexts());
    return 0;
}
