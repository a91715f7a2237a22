/*
 * Defines the shared program values with the defaults they hold until something assigns them.
 */
#include "base/files/program_values.h"

namespace kavlen {

std::string ProgramDirectory;
std::string DataDirectory;
std::int16_t ScaleBy = 100;
std::int32_t SalesPriceLevelCount = 1;
std::vector<std::string> DataFolders;
std::uint8_t ReadOnlyMode = 0;

}  // namespace kavlen
