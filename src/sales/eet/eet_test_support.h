#pragma once
// Test material for the EET code: the playground key of a test taxpayer
// (PKCS#12, password "eet") copied into a private folder, its certificate as
// PEM, and a fixed sale.

#include <sys/stat.h>

#include <string>

#include "sales/eet/eet_message.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"

// The EET test material lives with the EET code; tests of higher folders
// name its folder in KAVLEN_EET_TEST_DATA_DIR.
#ifndef KAVLEN_EET_TEST_DATA_DIR
#define KAVLEN_EET_TEST_DATA_DIR KAVLEN_TEST_DATA_DIR
#endif

namespace kavlen::testing {

inline std::string EetTestData(const std::string& name) { return std::string(KAVLEN_EET_TEST_DATA_DIR) + "/" + name; }

// Copies the playground PKCS#12 of CZ00000019 to folder/key.p12 (0600).
inline std::string CopyPlaygroundKey(const std::string& folder) {
    std::string path = folder + "/key.p12";
    WriteFileBytes(path, ReadFileBytes(EetTestData("EET_CA1_Playground-CZ00000019.p12")));
    ::chmod(path.c_str(), 0600);
    return path;
}

inline TrzbaType SampleTrzba() {
    TrzbaType t;
    t.Hlavicka.uuid_zpravy = "B3A09B52-7C87-4014-A496-4C7A53CF9125";
    t.Hlavicka.dat_odesl = "2019-08-11T15:36:25+02:00";
    t.Hlavicka.prvni_zaslani = true;
    t.Data.dic_popl = "CZ00000019";
    t.Data.id_provoz = 11;
    t.Data.id_pokl = "1";
    t.Data.porad_cis = "5";
    t.Data.dat_trzby = "2019-08-11T15:36:14+02:00";
    t.Data.celk_trzba = "100.00";
    t.Data.zakl_dan1 = "82.64";
    t.Data.dan1 = "17.36";
    t.Data.zakl_dan2 = "0.00";
    t.Data.dan2 = "0.00";
    return t;
}

// The records of a receipt store as Python's struct reads them, one line per
// record: key|date|bkp|fik. Fails (in Python) on a torn file or on bytes
// behind a text that are not zero.
inline std::string PythonRecords(const std::string& path) {
    return ProgramOutput({"python3", "-c",
                          "import struct,sys\n"
                          "d=open(sys.argv[1],'rb').read()\n"
                          "assert len(d)%116==0, len(d)\n"
                          "for i in range(0,len(d),116):\n"
                          "  k,dl,dt,bl,b,fl,f=struct.unpack('<iB25sB44sB40s',d[i:i+116])\n"
                          "  assert dt[dl:]==bytes(25-dl) and b[bl:]==bytes(44-bl) and f[fl:]==bytes(40-fl)\n"
                          "  print(k,dt[:dl].decode(),b[:bl].decode(),f[:fl].decode(),sep='|')\n",
                          path});
}

}  // namespace kavlen::testing
