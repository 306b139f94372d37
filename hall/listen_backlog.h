// cpp-httplib 0.11, compiled into Debian's library, listens with a backlog of 5: with 200 clients
// connecting at once the kernel drops the rest, and each dropped client waits a second or more to
// try again. The listening socket is found and given the system's largest backlog.
#pragma once

// True when a listening socket on the port was found and widened.
bool WidenListenBacklog(int port);
