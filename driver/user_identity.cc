#include "driver/user_identity.h"

#include <cstdint>
#include <optional>
#include <string>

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

bool lookUpBinderyUser(NetWare& netware, Trace& trace, std::string_view userName,
                       std::string_view server, User& user) {
  std::string previous = netware.currentServerName();
  netware.selectServer(server);
  bool found = false;
  if (std::uint32_t id = netware.objectIdOf(userName); id != 0) {
    user.objectId = id;
    user.supervisorEquivalent = netware.isSupervisorEquivalent(userName);
    trace.line("# UserID=" + hexLongTrimmed(id) +
               " SU=" + (user.supervisorEquivalent ? "TRUE" : "FALSE"));
    found = true;
  }
  netware.selectServer(previous);
  return found;
}

EstablishedUser establishUser(const RunServices& run, const Screen& screen, const Options& options,
                              std::string_view queryUserName) {
  NetWare& netware = run.netware;
  const Nls& nls = run.nls;
  Trace& trace = run.trace;
  EstablishedUser established;
  User& user = established.user;
  user.name = options.userName;
  user.serverName = options.serverName;
  user.currentServerOnly = options.currentServerOnly;
  std::optional<std::uint32_t> fallbackId;

  // Every source gives the name in upper case, as names are compared.
  if (!user.name.empty()) {
    // -u, or the bare word of the new-mail count.
    user.nameSource = UserNameSource::Option;
  } else if (!queryUserName.empty()) {
    user.name = cutTo(nls.upperCase(queryUserName), kMaxUserName);
    user.nameSource = UserNameSource::QueryProgram;
  } else if (options.networked) {
    user.nameSource = UserNameSource::NetWareLogin;
    std::string previous = netware.currentServerName();
    netware.selectServer(user.serverName);
    user.name = cutTo(nls.upperCase(netware.loginName()), kMaxUserName);
    netware.selectServer(previous);
    // On the server this workstation is logged in to, the connection itself
    // tells the user's object, should the bindery search fail.
    if (user.serverName == previous)
      fallbackId = netware.connectionInfo(netware.connectionNumber()).objectId;
  } else {
    user.name =
        cutTo(nls.upperCase(run.platform.system.environment("PMUSER").value_or("")), kMaxUserName);
    user.nameSource = UserNameSource::Environment;
  }

  if (options.networked && !lookUpBinderyUser(netware, trace, user.name, user.serverName, user)) {
    if (fallbackId) {
      user.objectId = *fallbackId;
      user.supervisorEquivalent = false;
    } else {
      user.name.clear();
    }
  }

  // The name becomes part of mailbox paths; one that would lead elsewhere
  // is no name at all.
  if (user.name.empty() || !isSafeUserName(user.name)) {
    user.nameSource = UserNameSource::None;
    screen.out.consoleWriteLine(screen.catalogue.msg(kIllegalUsernameMessage));
    // The tune "t200o1f8d4c<1" plays where the run ends, unless -q.
    established.end = illegalUser();
  }
  return established;
}

}  // namespace tessaryn
