#include "core/program/extension_hooks.h"

#include <cstring>

namespace kavlen {

ExtensionHookSet ExtensionHooks;

bool HookLineEntry(int context, int number, LineEntryExtension& out, double value) {
    out = LineEntryExtension{};
    return ExtensionHooks.lineEntry ? ExtensionHooks.lineEntry(context, number, out, value) : false;
}

bool HookItemInfo(const std::string& text, std::uint8_t (&buffer)[kItemInfoSize]) {
    std::memset(buffer, 0, sizeof buffer);
    return ExtensionHooks.itemInfo ? ExtensionHooks.itemInfo(text, buffer) : false;
}

void HookOrderAction(void* first, void* second, const std::function<void()>& procedure) {
    if (ExtensionHooks.orderAction && procedure)
        ExtensionHooks.orderAction(first, second, procedure);
}

void HookCommand(int a, int b) {
    if (ExtensionHooks.command) ExtensionHooks.command(a, b);
}

void HookOrderCoverage(int a, int b) {
    if (ExtensionHooks.orderCoverage) ExtensionHooks.orderCoverage(a, b);
}

bool HookDocument(int number) {
    return ExtensionHooks.document ? ExtensionHooks.document(number) : false;
}

void HookLabelText(const void* record, std::string& text) {
    text.clear();
    if (ExtensionHooks.labelText) ExtensionHooks.labelText(record, text);
}

bool HookOrderCheck(int a, int b, int c) {
    return ExtensionHooks.orderCheck ? ExtensionHooks.orderCheck(a, b, c) : false;
}

void HookOrderRefresh() {
    if (ExtensionHooks.orderRefresh) ExtensionHooks.orderRefresh();
}

bool HookOrderAllow(int a, int b, int c) {
    return ExtensionHooks.orderAllow ? ExtensionHooks.orderAllow(a, b, c) : true;
}

void HookOrderLine(void* record, int a, int b) {
    if (ExtensionHooks.orderLine) ExtensionHooks.orderLine(record, a, b);
}

void HookHeaderEvent(int event) {
    if (ExtensionHooks.headerEvent) ExtensionHooks.headerEvent(event);
}

bool HookHeaderKey(int a, int b) {
    return ExtensionHooks.headerKey ? ExtensionHooks.headerKey(a, b) : false;
}

bool HookHeaderChar(int a, char ch) {
    return ExtensionHooks.headerChar ? ExtensionHooks.headerChar(a, ch) : false;
}

void HookDocumentLine(void* record) {
    if (ExtensionHooks.documentLine) ExtensionHooks.documentLine(record);
}

void HookWarehouseDialog(int a, int b, int c) {
    if (ExtensionHooks.warehouseDialog) ExtensionHooks.warehouseDialog(a, b, c);
}

void HookShowForm(int a, void* form, int b) {
    if (ExtensionHooks.showForm) ExtensionHooks.showForm(a, form, b);
}

void HookOrderLinesWindow(std::int32_t customer) {
    if (ExtensionHooks.orderLinesWindow) ExtensionHooks.orderLinesWindow(customer);
}

bool BoxContentOpen(int kind) {
    return ExtensionHooks.boxOpen && ExtensionHooks.boxOpen(kind);
}
bool BoxContentAtEnd() {
    return !ExtensionHooks.boxAtEnd || ExtensionHooks.boxAtEnd();
}
bool BoxContentNext(std::string& item, double& quantity) {
    return ExtensionHooks.boxNext && ExtensionHooks.boxNext(item, quantity);
}
void BoxContentClose() {
    if (ExtensionHooks.boxClose) ExtensionHooks.boxClose();
}

void HookSetComponents(
    const std::string& setItem, const void* setLine,
    const std::function<void(const std::string& item, double perSet)>& component) {
    if (ExtensionHooks.setComponents && component)
        ExtensionHooks.setComponents(setItem, setLine, component);
}

}  // namespace kavlen
