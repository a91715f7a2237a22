#pragma once
// A record definition of the accounting system's partner table NAZVY11 with
// the fields the register reads and writes (a plain ".RDF" text), for the
// tests and the benchmark, which write their tables with our own engine.

#include <string>
#include <vector>

namespace kavlen::partner_test {

struct FieldSpec {
    const char* id;
    int type;   // 1 bits (16), 2 text
    int bytes;  // text length
};

// The fields of NAZVY11 the register reads and writes.
inline std::vector<FieldSpec> Nazvy11Fields(bool optionalFields) {
    std::vector<FieldSpec> f = {
        {"CIF", 1, 2},     {"ICO", 2, 8},    {"OHLAS", 1, 2},  {"ZNAZ", 2, 30},   {"ADR1", 2, 30},
        {"ADR2", 2, 30},   {"ADR3", 2, 30},  {"ADR4", 2, 30},  {"ADR5", 2, 26},   {"ADR6", 2, 26},
        {"ADR7", 2, 26},   {"ADR8", 2, 26},  {"PSC", 2, 6},    {"PN", 2, 6},      {"PN2", 2, 6},
        {"PN3", 2, 6},     {"PN4", 2, 6},    {"UN", 2, 10},    {"UN2", 2, 10},    {"UN3", 2, 10},
        {"UN4", 2, 10},    {"BA", 2, 4},     {"BA2", 2, 4},    {"BA3", 2, 4},     {"BA4", 2, 4},
        {"FU", 2, 4},      {"DIC", 2, 12},   {"Telef", 2, 26}, {"Telef2", 2, 26}, {"Telef3", 2, 26},
        {"Telef4", 2, 26}, {"TypF", 2, 30},  {"eMail", 2, 26}, {"eMail2", 2, 26}, {"eMail3", 2, 26},
        {"eMail4", 2, 26}, {"BA5", 2, 4},    {"PN5", 2, 6},    {"UN5", 2, 10},    {"ZASTAV", 2, 2},
        {"VM", 1, 2},      {"DJINA", 2, 2},  {"DADR1", 2, 30}, {"DADR2", 2, 30},  {"DADR21", 2, 30},
        {"DADR3", 2, 30},  {"DADR4", 2, 30}, {"REZER", 2, 40}};
    if (optionalFields) {
        f.push_back({"ADR21", 2, 30});
        f.push_back({"KODZE", 2, 2});
        f.push_back({"STAT", 2, 30});
    }
    return f;
}

// Words of a record, the checksum word included.
inline int Nazvy11Words(bool optionalFields) {
    int words = 1;
    for (const FieldSpec& s : Nazvy11Fields(optionalFields))
        words += s.type == 1 ? 1 : (s.bytes + 1) / 2;
    return words;
}

inline std::string Nazvy11Definition(bool optionalFields) {
    std::string fields;
    int word = 1;
    for (const FieldSpec& s : Nazvy11Fields(optionalFields)) {
        std::string id = s.id;
        id.resize(6, ' ');
        if (s.type == 1) {
            fields += id + " 1 " + std::to_string(word) + " 0 16 0 5 0\r\n";
            word += 1;
        } else {
            fields += id + " 2 " + std::to_string(word) + " 0 " + std::to_string(s.bytes) + " 0 " +
                      std::to_string(s.bytes) + " 0\r\n";
            word += (s.bytes + 1) / 2;
        }
    }
    return "NAZVY11.RDA\r\n" + std::to_string(word) + " 1\r\n" + fields + "$\r\n";
}

}  // namespace kavlen::partner_test
