#include "driver/user_identity.h"

#include <cstdint>
#include <optional>
#include <string>

#include "driver/exit.h"
#include "netware/hex_forms.h"
#include "services/text.h"

namespace tessaryn {

namespace {
constexpr int kIllegalUsernameMessage = 74;
}  // namespace

bool isSafeUserName(std::string_view userName) {
  if (userName == "." || userName == "..") return false;
  for (char c : userName) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '/' || c == ':' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool lookUpBinderyUser(Run& run, std::string_view userName, std::string_view server) {
  NetWare& netware = run.netware;
  std::string previous = netware.currentServerName();
  netware.selectServer(server);
  bool found = false;
  if (std::uint32_t id = netware.objectIdOf(userName); id != 0) {
    run.options.userObjectId = id;
    run.options.supervisorEquivalent = netware.isSupervisorEquivalent(userName);
    run.trace.line("# UserID=" + hexLongTrimmed(id) +
                   " SU=" + (run.options.supervisorEquivalent ? "TRUE" : "FALSE"));
    found = true;
  }
  netware.selectServer(previous);
  return found;
}

void establishUser(Run& run) {
  Options& options = run.options;
  NetWare& netware = run.netware;
  std::optional<std::uint32_t> fallbackId;

  // Every source gives the name in upper case, as names are compared.
  if (!options.userName.empty()) {
    // -u, or the bare word of the new-mail count.
  } else if (!run.state.queryUserName.empty()) {
    options.userName = cutTo(run.nls.upperCase(run.state.queryUserName), kMaxUserName);
  } else if (options.networked) {
    std::string previous = netware.currentServerName();
    netware.selectServer(options.serverName);
    options.userName = cutTo(run.nls.upperCase(netware.loginName()), kMaxUserName);
    netware.selectServer(previous);
    // On the server this workstation is logged in to, the connection itself
    // tells the user's object, should the bindery search fail.
    if (options.serverName == previous)
      fallbackId = netware.connectionInfo(netware.connectionNumber()).objectId;
  } else {
    options.userName = cutTo(
        run.nls.upperCase(run.platform.system.environment("PMUSER").value_or("")), kMaxUserName);
  }

  if (options.networked && !lookUpBinderyUser(run, options.userName, options.serverName)) {
    if (fallbackId) {
      options.userObjectId = *fallbackId;
      options.supervisorEquivalent = false;
    } else {
      options.userName.clear();
    }
  }

  // The name becomes part of mailbox paths; one that would lead elsewhere
  // is no name at all.
  if (options.userName.empty() || !isSafeUserName(options.userName)) {
    run.out.consoleWriteLine(run.catalogue.msg(kIllegalUsernameMessage));
    rejectUser(run);
  }
}

}  // namespace tessaryn
