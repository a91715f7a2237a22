#pragma once
// dBase tables as dbfread, an independent reader, sees them, for the export
// tests through the main window.

#include <string>

#include "testing/program_output.h"

namespace kavlen::testing {

// The fields (name:type:length:decimals) on one line, then the records, one
// per line, fields joined by "|", texts decoded as CP852.
inline std::string DbfReadView(const std::string& hostPath) {
    return ProgramOutput({"/usr/bin/python3", "-c", R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp852')
print(' '.join('%s:%s:%d:%d' % (f.name, f.type, f.length, f.decimal_count) for f in t.fields))
for r in t:
    print('|'.join(str(v) for v in r.values()))
)",
                          hostPath});
}

}  // namespace kavlen::testing
