/*
 * Walks the process's own descriptors for the socket listening on the port and calls listen on it
 * again, so it must run after the server has bound.
 */
#include "hall/listen_backlog.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

int PortOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET)
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6)
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  // No real port is -1, so sockets of other families never match.
  return -1;
}

}  // namespace

bool WidenListenBacklog(int port) {
  // With the error code, an unreadable folder gives an empty walk and false, not an exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const int fd = std::atoi(entry.path().filename().c_str());
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int listening = 0;
    socklen_t flag_length = sizeof listening;
    // getsockname fails on files and pipes, which skips them.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        PortOf(address) != port ||
        getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flag_length) != 0 || !listening) {
      continue;
    }
    // Listening again on a listening socket only changes its backlog.
    return listen(fd, SOMAXCONN) == 0;
  }
  return false;
}
