#pragma once
// Fixed places where agendas call optional extensions. (The program error
// texts, ProgramErrorText and ShowProgramError, stand in base/messages/ui_language.h.)
//
// Each hook is a program-wide procedure that nothing in the program installs;
// its call answers a fixed default while it is empty, and the calling sites
// are written so that the default leaves their behaviour unchanged. Records
// whose types belong to higher agendas travel as untyped pointers.

#include <cstdint>
#include <functional>
#include <string>

namespace kavlen {

// The out record of the line-entry hook.
#pragma pack(push, 1)
struct LineEntryExtension {
    std::int32_t value;
    std::int16_t extra;
};
#pragma pack(pop)
static_assert(sizeof(LineEntryExtension) == 6);

constexpr std::size_t kItemInfoSize = 89;

// Extension point: the hooks of a site's extension library; start-up fills none of them, by design.
struct ExtensionCallTable {
    std::function<bool(int context, int number, LineEntryExtension& out, double value)> lineEntry;
    std::function<bool(const std::string& text, std::uint8_t (&buffer)[kItemInfoSize])> itemInfo;
    std::function<void(void* first, void* second, const std::function<void()>& procedure)>
        orderAction;
    std::function<void(int a, int b)> command;
    std::function<void(int a, int b)> orderCoverage;
    std::function<bool(int number)> document;
    std::function<void(const void* record, std::string& text)> labelText;
    std::function<bool(int a, int b, int c)> orderCheck;
    std::function<void()> orderRefresh;
    std::function<bool(int a, int b, int c)> orderAllow;
    std::function<void(void* record, int a, int b)> orderLine;
    std::function<void(int event)> headerEvent;
    std::function<bool(int a, int b)> headerKey;
    std::function<bool(int a, char ch)> headerChar;
    std::function<void(void* record)> documentLine;
    std::function<void(int a, int b, int c)> warehouseDialog;
    std::function<void(int a, void* form, int b)> showForm;
    // The components of a set item: called once per component with its item
    // key (at most 10 characters) and quantity per set.
    std::function<void(
        const std::string& setItem, const void* setLine,
        const std::function<void(const std::string& item, double perSet)>& component)>
        setComponents;
    // Before the order-lines window opens from the order list: the order's customer.
    std::function<void(std::int32_t customer)> orderLinesWindow;
    // BoxContentSource: what a box holds, entry by entry (open for a kind,
    // at end, next item text and quantity, close).
    std::function<bool(int kind)> boxOpen;
    std::function<bool()> boxAtEnd;
    std::function<bool(std::string& item, double& quantity)> boxNext;
    std::function<void()> boxClose;
};
// Empty from the start; an extension installs its procedures here.
extern ExtensionCallTable ExtensionCalls;

// The calls. Defaults while a hook is empty: the out record or buffer zeroed
// and false; HookLabelText empties the text; HookOrderAllow answers true;
// every other answering hook false; the rest do nothing.
bool HookLineEntry(int context, int number, LineEntryExtension& out, double value);
bool HookItemInfo(const std::string& text, std::uint8_t (&buffer)[kItemInfoSize]);
// Runs only when both the hook and the procedure are set.
void HookOrderAction(void* first, void* second, const std::function<void()>& procedure);
void HookCommand(int a, int b);
void HookOrderCoverage(int a, int b);
bool HookDocument(int number);
void HookLabelText(const void* record, std::string& text);
bool HookOrderCheck(int a, int b, int c);
void HookOrderRefresh();
bool HookOrderAllow(int a, int b, int c);
void HookOrderLine(void* record, int a, int b);
void HookHeaderEvent(int event);
bool HookHeaderKey(int a, int b);
bool HookHeaderChar(int a, char ch);
void HookDocumentLine(void* record);
void HookWarehouseDialog(int a, int b, int c);
void HookShowForm(int a, void* form, int b);
void HookOrderLinesWindow(std::int32_t customer);
// The box content source; open answers false while none is installed.
bool BoxContentOpen(int kind);
bool BoxContentAtEnd();
bool BoxContentNext(std::string& item, double& quantity);
void BoxContentClose();
// Runs only when both the hook and the callback are set; no components otherwise.
void HookSetComponents(
    const std::string& setItem, const void* setLine,
    const std::function<void(const std::string& item, double perSet)>& component);

}  // namespace kavlen
