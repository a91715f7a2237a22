#pragma once
// A test fixture over `Base` with the local EET stand-in of
// eet_test_support.h, started once for the test suite.

#include "sales/cash_desk/eet/eet_test_support.h"

namespace kavlen::testing {

template <class Base>
class EetStandInFixture : public Base {
protected:
    static void SetUpTestSuite() { mock_ = new EetMockService; }
    static void TearDownTestSuite() {
        delete mock_;
        mock_ = nullptr;
    }

    static inline EetMockService* mock_ = nullptr;
};

}  // namespace kavlen::testing
