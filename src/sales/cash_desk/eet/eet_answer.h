#pragma once
// The EET service's answer ("Odp.xml"): read with an XML parser, elements
// found by local name in the EET schema's namespace whatever prefix binds it.
//
// Codes: 0 a registration with its FIK, or a verification answer (an error
// element with code 0, whose text is the service's message); 99 no answer;
// 98 an answer that cannot be read, that is no EET answer (a SOAP fault),
// a confirmation without a FIK, or one whose message UUID or BKP differs
// from the request's (the BKP compared in any case); any other code the
// service's own, with its text.

#include <string>

namespace kavlen {

inline constexpr int kEetNoAnswer = 99;
inline constexpr int kEetBadAnswer = 98;

struct EetAnswer {
    int kod = 0;
    std::string text;  // CP1250 texts of ours, the service's text as UTF-8 turned to CP1250
    std::string fik;
    std::string bkp;
    std::string uuid_zpravy;
    std::string dat_prij;
    std::string dat_odmit;
    bool test = false;
};

// Reads the answer body. `received` false: no answer came. The expected UUID
// and BKP are the request's.
EetAnswer ParseEetAnswer(bool received, const std::string& body, const std::string& expectedUuid,
                         const std::string& expectedBkp);

}  // namespace kavlen
