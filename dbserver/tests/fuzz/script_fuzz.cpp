// Fuzz target: dbprobe's script reader over any text, line by line, and the
// directive splitter and SELECT test over every item it gives.
#include "dbprobe_script.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    dbprobe::ScriptReader reader;
    size_t joined = 0;
    auto check = [&](const std::optional<dbprobe::ScriptItem>& item) {
        if (!item) return;
        joined += item->text.size();
        if (item->kind == dbprobe::ScriptItem::Directive) {
            const dbprobe::DirectiveWords d = dbprobe::splitDirective(item->text);
            if (d.name.empty() || d.name[0] != '.' || d.words.size() != d.rest.size()) std::abort();
        } else {
            dbprobe::startsWithSelect(item->text);
        }
    };
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        check(reader.addLine(text.substr(start, end - start)));
        start = end + 1;
    }
    check(reader.finish());
    // Items never hold more than the input.
    if (joined > text.size()) std::abort();
    return 0;
}
