#pragma once
// DOS sharing modes kept in a table, for a host without sharing of its own
// (the memory host): every open handle of a file is an entry with what it
// does (reads, writes) and what it denies; an open that clashes with an entry
// of another handle fails with kSharingViolation.

#include <cstdint>
#include <map>

#include "dos/dos_error.h"
#include "platform/file_system.h"

namespace tessaryn::platform {

class SharingTable {
 public:
  using Ticket = std::uint64_t;
  // Enters an open of the file `identity`; `ticket` leaves it again.
  dos::DosError enter(const FileIdentity& identity, FileAccess access, FileSharing sharing,
                      Ticket& ticket);
  void leave(Ticket ticket) { holders_.erase(ticket); }

 private:
  struct Holder {
    FileIdentity identity;
    bool reads, writes, deniesRead, deniesWrite;
  };
  std::map<Ticket, Holder> holders_;
  Ticket next_ = 1;
};

}  // namespace tessaryn::platform
