/*
 * Collects the lines of a text file in file order, empty ones included.
 */
#include "codelists/own_lists/text_list_file.h"

#include <fstream>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "platform/host_path.h"

namespace kavlen {

std::vector<std::string> ReadTextListFile(std::string_view programPath) {
    std::vector<std::string> lines;
    std::ifstream in(HostPath(programPath), std::ios::binary);
    if (!in.is_open()) return lines;
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode keeps the CR of a CR LF line end; one is dropped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 255) line.resize(255);
        lines.push_back(std::move(line));
    }
    // Reaching the end of the file does not set bad().
    if (in.bad()) ShowErrorBox("Chyba při čtení souboru "_kam.str() + std::string(programPath));
    return lines;
}

}  // namespace kavlen
