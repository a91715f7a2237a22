#pragma once
// Builds small accounting-system tables for the code-list tests: a text
// definition "<name>.RDF" and a plain data file "<name>.RDA" written through
// our own engine (mode W), so that a test states its table in a few lines:
//
//   WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "NAZVY09",
//                 {{"KODM", kRdaText, 2}, {"ZNME", kRdaText, 10}, {"MNOZ", kRdaDecimalWords, 2}},
//                 {{"01", "EUR", "1"}, {"02", "HUF", "100"}});
//
// Fields lie one after another from word 1; a deletion field VM (one bit)
// and the checksum word follow them. A row may carry one value more than
// there are columns: "1" marks it deleted. Texts are taken as bytes (KOI8-CS
// for the accounting system's names). No index file is written: lookups go
// through the search over the data.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/storage/rda_field_value.h"
#include "base/storage/rda_file.h"
#include "platform/host_path.h"

namespace kavlen::codelist_test {

struct RdaColumn {
    std::string name;
    int type =
        kRdaText;  // kRdaText (length in bytes), kRdaDecimalWords (length in words), kRdaDay1900
    int length = 0;
    int decimals = 0;  // kRdaDecimalWords only
    int width = 0;     // display width; 0: the type's own
};

inline int RdaColumnWords(const RdaColumn& c) {
    switch (c.type) {
        case kRdaText:
            return (c.length + 1) / 2;
        case kRdaDecimalWords:
            return c.length;
        default:
            return 1;
    }
}

// The text definition of the columns; the data file named in it is <name>.RDA.
inline std::string RdfText(std::string_view name, const std::vector<RdaColumn>& columns) {
    std::string fields;
    int word = 1;
    for (const RdaColumn& c : columns) {
        std::string id = c.name;
        id.resize(6, ' ');
        int width = c.width != 0                 ? c.width
                    : c.type == kRdaText         ? c.length
                    : c.type == kRdaDecimalWords ? c.length * 4 + (c.decimals > 0 ? 1 : 0)
                                                 : 8;
        fields += id + " " + std::to_string(c.type) + " " + std::to_string(word) + " " +
                  std::to_string(c.type == kRdaDecimalWords ? c.decimals * 100 : 0) + " " +
                  std::to_string(c.type == kRdaDay1900 ? 0 : c.length) + " 0 " +
                  std::to_string(width) + " 0\r\n";
        word += RdaColumnWords(c);
    }
    fields += "VM     1 " + std::to_string(word) + " 0 1 0 1 0\r\n";
    const int recordWords = word + 2;  // VM's word and the checksum word
    return std::string(name) + ".RDA\r\n" + std::to_string(recordWords) + " 1\r\n" + fields +
           "$\r\n";
}

// Writes "<definitionDir><name>.RDF" and "<dataDir><name>.RDA" (program paths
// ending in "\"). Returns false when the engine refused a value.
inline bool WriteRdaTable(const std::string& definitionDir, const std::string& dataDir,
                          std::string_view name, const std::vector<RdaColumn>& columns,
                          const std::vector<std::vector<std::string>>& rows) {
    const std::string rdf = definitionDir + std::string(name) + ".RDF";
    const std::string rda = dataDir + std::string(name) + ".RDA";
    // Names without a folder are of the current directory.
    for (const std::string& file : {rdf, rda})
        if (const auto folder = std::filesystem::path(HostPath(file)).parent_path();
            !folder.empty())
            std::filesystem::create_directories(folder);
    std::ofstream(HostPath(rdf), std::ios::binary) << RdfText(name, columns);
    TRdaFile t;
    t.Init('W', rdf, rda);
    bool ok = t.OK();
    for (const auto& row : rows) {
        if (!ok) break;
        t.ClearRecord();
        for (std::size_t i = 0; i < columns.size() && i < row.size(); ++i)
            t.SetText(columns[i].name, row[i]);
        t.SetText("VM", row.size() > columns.size() ? row[columns.size()] : "0");
        ok = t.OK();
        t.Write(true);
        ok = ok && t.OK();
    }
    t.Done();
    return ok && t.OK();
}

// The live records of a table, each its fields' texts trimmed of blanks and
// joined by "|".
inline std::vector<std::string> LiveRowTexts(const std::string& definition, const std::string& data,
                                             const std::vector<std::string>& fields) {
    std::vector<std::string> rows;
    TRdaFile t;
    t.Init('R', definition, data);
    for (std::int32_t n = 0; t.OK() && n < t.RecordCount(); ++n) {
        t.Seek(n);
        t.Read();
        if (!t.IsActive()) continue;
        std::string row;
        for (const std::string& field : fields) {
            std::string text;
            t.GetText(field, text);
            const std::size_t first = text.find_first_not_of(' ');
            row += (row.empty() ? "" : "|") +
                   (first == std::string::npos
                        ? std::string()
                        : text.substr(first, text.find_last_not_of(' ') - first + 1));
        }
        rows.push_back(row);
    }
    t.Done();
    return rows;
}

}  // namespace kavlen::codelist_test
