/*
 * Passes calls on to the procedures installed in the ExtensionCalls table. Each wrapper tests its
 * slot first, because calling an empty std::function throws std::bad_function_call. The slot is
 * looked up on every call, so installing or removing a procedure takes effect at once. The box
 * functions belong together as one reading sequence: open, then at-end and next by turns, then
 * close.
 */
#include "core/program/extension_hooks.h"

#include <cstring>

namespace kavlen {

ExtensionCallTable ExtensionCalls;

bool HookLineEntry(int context, int number, LineEntryExtension& out, double value) {
    // Cleared before the slot is tested, so an extension that sets only one member, or returns
    // false, leaves no old values in the rest.
    out = LineEntryExtension{};
    return ExtensionCalls.lineEntry ? ExtensionCalls.lineEntry(context, number, out, value) : false;
}

bool HookItemInfo(const std::string& text, std::uint8_t (&buffer)[kItemInfoSize]) {
    // The parameter is a reference to an array, so sizeof gives the full 89 bytes; with a plain
    // pointer it would give the pointer's size.
    std::memset(buffer, 0, sizeof buffer);
    return ExtensionCalls.itemInfo ? ExtensionCalls.itemInfo(text, buffer) : false;
}

void HookOrderAction(void* first, void* second, const std::function<void()>& procedure) {
    // Without a hook the procedure is not run here either, so a caller cannot count on it having
    // happened.
    if (ExtensionCalls.orderAction && procedure)
        ExtensionCalls.orderAction(first, second, procedure);
}

void HookCommand(int a, int b) {
    if (ExtensionCalls.command) ExtensionCalls.command(a, b);
}

void HookOrderCoverage(int a, int b) {
    if (ExtensionCalls.orderCoverage) ExtensionCalls.orderCoverage(a, b);
}

bool HookDocument(int number) {
    return ExtensionCalls.document ? ExtensionCalls.document(number) : false;
}

void HookLabelText(const void* record, std::string& text) {
    // The extension starts from an empty text and does not see what the caller had in it.
    text.clear();
    if (ExtensionCalls.labelText) ExtensionCalls.labelText(record, text);
}

bool HookOrderCheck(int a, int b, int c) {
    return ExtensionCalls.orderCheck ? ExtensionCalls.orderCheck(a, b, c) : false;
}

void HookOrderRefresh() {
    if (ExtensionCalls.orderRefresh) ExtensionCalls.orderRefresh();
}

bool HookOrderAllow(int a, int b, int c) {
    // The default is true here: answering false like HookOrderCheck would turn a missing extension
    // into a refusal.
    return ExtensionCalls.orderAllow ? ExtensionCalls.orderAllow(a, b, c) : true;
}

void HookOrderLine(void* record, int a, int b) {
    if (ExtensionCalls.orderLine) ExtensionCalls.orderLine(record, a, b);
}

void HookHeaderEvent(int event) {
    if (ExtensionCalls.headerEvent) ExtensionCalls.headerEvent(event);
}

bool HookHeaderKey(int a, int b) {
    return ExtensionCalls.headerKey ? ExtensionCalls.headerKey(a, b) : false;
}

bool HookHeaderChar(int a, char ch) {
    return ExtensionCalls.headerChar ? ExtensionCalls.headerChar(a, ch) : false;
}

void HookDocumentLine(void* record) {
    if (ExtensionCalls.documentLine) ExtensionCalls.documentLine(record);
}

void HookWarehouseDialog(int a, int b, int c) {
    if (ExtensionCalls.warehouseDialog) ExtensionCalls.warehouseDialog(a, b, c);
}

void HookShowForm(int a, void* form, int b) {
    if (ExtensionCalls.showForm) ExtensionCalls.showForm(a, form, b);
}

void HookOrderLinesWindow(std::int32_t customer) {
    if (ExtensionCalls.orderLinesWindow) ExtensionCalls.orderLinesWindow(customer);
}

bool BoxContentOpen(int kind) {
    return ExtensionCalls.boxOpen && ExtensionCalls.boxOpen(kind);
}
bool BoxContentAtEnd() {
    // A missing slot counts as the end, so a loop that reads until the end stops at once.
    // Answering false would keep it running, as BoxContentNext has nothing to advance.
    return !ExtensionCalls.boxAtEnd || ExtensionCalls.boxAtEnd();
}
bool BoxContentNext(std::string& item, double& quantity) {
    // With an empty slot the item and quantity stay as the caller passed them, so they are to be
    // read only after true.
    return ExtensionCalls.boxNext && ExtensionCalls.boxNext(item, quantity);
}
void BoxContentClose() {
    if (ExtensionCalls.boxClose) ExtensionCalls.boxClose();
}

void HookSetComponents(
    const std::string& setItem, const void* setLine,
    const std::function<void(const std::string& item, double perSet)>& component) {
    if (ExtensionCalls.setComponents && component)
        ExtensionCalls.setComponents(setItem, setLine, component);
}

}  // namespace kavlen
