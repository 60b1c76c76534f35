// The settings record, the host texts and the host printer of the module.
#include "bramhold_settings.h"

namespace bramhold {

BramholdSettings g_settings{};

namespace {
HostTexts g_hostTexts{};
std::atomic<HostPrinter> g_printer{nullptr};
}  // namespace

HostTexts& hostTexts() { return g_hostTexts; }

HostPrinter hostPrinter() { return g_printer.load(std::memory_order_acquire); }
void bindHostPrinter(HostPrinter printer) { g_printer.store(printer, std::memory_order_release); }

}  // namespace bramhold
