#pragma once
// Installs the archiver: the main-menu archive (190), the yearly archive and
// its restore (445, 446), the archive parameters at start-up and the
// compulsory archive of a period that the document file's close calls.

namespace kavlen {

void InstallArchiveEntries();

}  // namespace kavlen
