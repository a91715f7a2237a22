#pragma once
// Integers and spaces written straight onto the end of a line being made,
// as IntToStrWidth, IntToStrZero and Spaces write them, without a text of
// their own for each one.

#include <cstdint>
#include <string>

namespace kavlen {

void AppendIntWidth(std::string& line, std::int32_t value, int width);
void AppendIntZero(std::string& line, std::int32_t value, int width);
void AppendSpaces(std::string& line, int n);

}  // namespace kavlen
