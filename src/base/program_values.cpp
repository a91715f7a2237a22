#include "base/program_values.h"

namespace kavlen {

std::string ProgramDirectory;
std::string DataDirectory;

}  // namespace kavlen
