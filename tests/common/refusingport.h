// A loopback port where a connection is always refused, for as long as the
// test program runs.
//
// A port taken from a server that is then closed is free again at once: on a
// machine running other tests, another server may listen there, or the kernel
// may hand it out as the local end of a connection made to that very port,
// which then connects to itself. Either way the "closed" port answers. This
// one keeps a socket bound to the port without listening, so nothing else can
// have it and a connection to it meets a reset.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>

inline quint16 RefusingPort() {
    static const quint16 port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort(); // no loopback to bind: none of the network tests could run
        return ntohs(address.sin_port); // the socket stays bound until the program ends
    }();
    return port;
}

// "http://127.0.0.1:<the refusing port>"
inline QString RefusingBase() { return QStringLiteral("http://127.0.0.1:%1").arg(RefusingPort()); }
