/*
 * Admits an open by comparing it with the holders of the same file, and stores it only when none
 * clashes.
 */
#include "platform/sharing_table.h"

namespace tessaryn::platform {

dos::DosError SharingTable::enter(const FileIdentity& identity, FileAccess access,
                                  FileSharing sharing, Ticket& ticket) {
  // An access that is neither Write nor Read counts as both.
  Holder mine{identity, access != FileAccess::Write, access != FileAccess::Read,
              sharing == FileSharing::DenyAll || sharing == FileSharing::DenyRead,
              sharing == FileSharing::DenyAll || sharing == FileSharing::DenyWrite};
  for (const auto& [number, other] : holders_) {
    if (other.identity != identity) continue;
    // Checked both ways: an open that denies writing fails against an earlier writer that denies
    // nothing.
    if ((mine.reads && other.deniesRead) || (mine.writes && other.deniesWrite) ||
        (mine.deniesRead && other.reads) || (mine.deniesWrite && other.writes))
      return dos::kSharingViolation;
  }
  ticket = next_++;
  holders_.emplace(ticket, mine);
  return dos::kSuccess;
}

}  // namespace tessaryn::platform
