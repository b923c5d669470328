// tarnmain-server: the tree database, lobby and room relay of the online game in one program.
#include <signal.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "services/server/server.hpp"

int main(int argc, char** argv) {
  services::server::ServerOptions options;
  CLI::App app{"The online service of Tarnmain: the tree database, the lobby and the room relay."};
  app.add_option("--listen", options.listen, "HOST:PORT for WebSocket (TCP) and room traffic (UDP)")
      ->envname("TARNMAIN_LISTEN")
      ->capture_default_str();
  app.add_option("--store", options.store, "an SQLite file or a postgresql:// URL")
      ->envname("TARNMAIN_STORE")
      ->capture_default_str();
  app.add_option("--tls-cert", options.tls_cert, "PEM certificate chain; needed off loopback")
      ->envname("TARNMAIN_TLS_CERT");
  app.add_option("--tls-key", options.tls_key, "PEM private key")->envname("TARNMAIN_TLS_KEY");
  app.add_option("--required-version", options.required_version, "the client version stored in \"vr\"")
      ->envname("TARNMAIN_REQUIRED_VERSION")
      ->capture_default_str();
  app.add_option("--room-code", options.room_code, "the access code room clients must send; empty accepts any")
      ->envname("TARNMAIN_ROOM_CODE");
  app.add_option("--public-host", options.public_host, "the host other servers and clients reach the relay at")
      ->envname("TARNMAIN_PUBLIC_HOST");
  app.add_flag("--dev-logins", options.dev_logins, "accept the development stand-in's login proofs")
      ->envname("TARNMAIN_DEV_LOGINS");
  // The macro returns from main on a bad argument or on --help, so no signal setup or server start
  // has happened by then.
  CLI11_PARSE(app, argc, argv);

  // SIGTERM and SIGINT are taken by this thread alone, so the server's threads never see them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  // New threads inherit the mask of the thread that creates them, so this has to come before
  // Server::Start. sigwait below also needs the signals blocked, or their default action would end
  // the process.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // Writing to a socket whose peer has closed then fails with EPIPE instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  // Every client holds a socket: take as many descriptors as the system allows.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    // Raising the soft limit up to the hard one needs no privilege. If the call fails, the server
    // simply starts with the old limit.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  std::string error;
  auto server = services::server::Server::Start(options, &error);
  if (!server) {
    std::cerr << "tarnmain-server: " << error << std::endl;
    return 1;
  }
  std::cout << server->Url() << std::endl;
  int received = 0;
  // The main thread sleeps here while the server works. Stop then runs as ordinary code, free of
  // the restrictions on a signal handler.
  sigwait(&stop_signals, &received);
  server->Stop();
  return 0;
}
