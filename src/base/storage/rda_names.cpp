#include "base/storage/rda_names.h"

namespace kavlen {

namespace {

std::size_t FileNameStart(std::string_view name) {
    std::size_t sep = name.find_last_of("\\/:");
    return sep == std::string_view::npos ? 0 : sep + 1;
}

}  // namespace

std::string_view RdaExtensionOf(std::string_view name) {
    std::size_t start = FileNameStart(name);
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < start) return {};
    return name.substr(dot);
}

std::string_view RdaWithoutExtension(std::string_view name) {
    return name.substr(0, name.size() - RdaExtensionOf(name).size());
}

std::string RdaWithDefaultExtension(std::string_view name, std::string_view extension) {
    std::string out(name);
    if (RdaExtensionOf(name).empty()) out += extension;
    return out;
}

std::string_view RdaBaseName(std::string_view name) {
    std::string_view stem = RdaWithoutExtension(name);
    return stem.substr(FileNameStart(stem));
}

int RdaIndexNumberOf(std::string_view name) {
    std::string_view ext = RdaExtensionOf(name);
    if (ext.size() != 4 || (ext[1] != 'X' && ext[1] != 'x')) return -1;
    if (ext[2] < '0' || ext[2] > '9' || ext[3] < '0' || ext[3] > '9') return -1;
    return (ext[2] - '0') * 10 + (ext[3] - '0');
}

std::string RdaIndexExtension(int n) {
    std::string ext = ".X";
    ext.push_back(static_cast<char>('0' + n / 10 % 10));
    ext.push_back(static_cast<char>('0' + n % 10));
    return ext;
}

}  // namespace kavlen
