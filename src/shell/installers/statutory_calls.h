#pragma once
// Installs the statutory reports: the Intrastat supplements (1492, 904 and
// 507 of the document list), their reports and export (900, 901, 902), the
// "I" mark of the document list, and the excise duty of printed invoices
// with its reorganisation (397).

namespace kavlen {

void InstallStatutoryEntries();

}  // namespace kavlen
