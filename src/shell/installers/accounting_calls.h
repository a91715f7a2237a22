#pragma once
// The accounting hand-over and cash book installed into the agendas' slots,
// with the period subsystem's archiver and ZIP layer behind its batches.

namespace kavlen {

void InstallAccountingEntries();

}  // namespace kavlen
