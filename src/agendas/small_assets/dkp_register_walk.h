#pragma once
// The small-assets register read for an export: the working month's items in
// use, in key order, and the responsible places, in number order.

#include <cstdint>
#include <functional>
#include <string>

namespace kavlen {

struct DkpExportItem {
    std::int32_t plant = 0;
    std::int32_t centre = 0;
    std::int32_t place = 0;  // responsible place
    std::int32_t inventory = 0;
    std::string name;  // file code page
    long double unitPrice = 0;
    long double quantity = 0;
    std::uint16_t included = 0;  // MMYY
};

// Opens the working month's state, says how many items it holds and hands
// them over in key order; `visit` answers false to stop.
void ForEachDkpItem(const std::function<void(std::int32_t count)>& counted,
                    const std::function<bool(const DkpExportItem&)>& visit);
// The responsible places (number, name in the file code page); `visit`
// answers false to stop. Opens the list for the walk when it is closed.
void ForEachDkpPlace(const std::function<bool(std::int32_t, const std::string&)>& visit);

}  // namespace kavlen
