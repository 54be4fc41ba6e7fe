/*
 * Builds an issue, writes it with its web page into a temporary folder and serves that folder over
 * HTTP on the loopback address, building again when the watched files change. A single loop in
 * run() waits in poll() on the signals, the rebuild watcher, the listener and the clients. A
 * request goes from read_request() through answer(), which only fills the client's reply, to
 * send_waiting(), which sends what the socket will take. A new build travels in bound_: run() puts
 * it on disk, empties bound_ and tells the open event streams through broadcast(). A client whose
 * descriptor is -1 is finished and waits for drop_closed() to erase it.
 */
#include "serve.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "embedded_files.h"
#include "portable_file.h"
#include "leftovers.h"
#include "messages.h"
#include "rebuilds.h"
#include "temporary_folder.h"
#include "web.h"
#include "whole_files.h"

namespace {

constexpr const char* kEventsPath = "quire-events";
constexpr const char* kLiveScript = "quire-live.js";
// A request's line and headers; browsers send a few hundred bytes.
constexpr size_t kLongestRequest = 16 * 1024;
// Connections at once: a page and its files, a few tabs.
constexpr size_t kMostClients = 64;
// An event stream hears something at least this often, so a page that has
// gone is noticed and its connection closed.
constexpr auto kHeartbeat = std::chrono::seconds(15);

// An ordinary connection gathers bytes in request, gets one reply and is closed; an event stream
// has events set and close_after unset, so an empty reply there means only that nothing is
// waiting.
struct Client {
  int fd = -1;
  std::string request;
  std::string reply;  // what is still to be sent
  bool events = false;      // an event stream, kept open
  bool close_after = false;  // a reply, closed once it is sent
};

const char* content_type(const std::string& name) {
  const std::string extension = std::filesystem::path(name).extension().string();
  if (extension == ".html") return "text/html; charset=utf-8";
  if (extension == ".js") return "text/javascript; charset=utf-8";
  if (extension == ".css") return "text/css; charset=utf-8";
  if (extension == ".wasm") return "application/wasm";
  if (extension == ".json") return "application/json";
  if (extension == ".webmanifest") return "application/manifest+json";
  if (extension == ".svg") return "image/svg+xml";
  if (extension == ".png") return "image/png";
  return "application/octet-stream";
}

// For HEAD the Content-Length is still that of the body, as GET would give it, but the body itself
// is left out.
std::string reply(const std::string& status, const char* type, const std::string& body, bool head) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n" +
         (head ? "" : body);
}

// A plain file name of the site: letters, digits, '.', '-', '_', and not
// starting with a dot.
bool plain_name(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  // Refusing '/' keeps a request inside the one folder: "a/b" and "../x" both fail here. The cast
  // matters because isalnum is undefined for negative char values.
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
  return true;
}

class Server {
 public:
  // The issue is built as the portable file, which is what the page reads.
  explicit Server(const ServeRequest& request) : request_(request), build_(portable(request.build)), rebuilds_(build_) {}
  ~Server() {
    for (const Client& c : clients_) close(c.fd);
    for (int fd : {listener_, signals_})
      if (fd >= 0) close(fd);
  }

  bool run(std::string* error);

 private:
  bool listen_on(int port, std::string* error);
  bool make_site(std::string* error);
  bool place_issue(std::string* error);
  void accept_clients();
  void read_request(Client& client);
  void answer(Client& client, const std::string& method, const std::string& target, const std::string& host);
  void send_waiting(Client& client);
  void broadcast(const std::string& event, const std::string& data);
  void drop_closed();

  static BuildRequest portable(BuildRequest build) {
    build.target = Target::kPortable;
    return build;
  }

  // Held by reference, so the caller's request must outlive the server; serve_command keeps both
  // within one call.
  const ServeRequest& request_;
  // Must stay declared before rebuilds_, which is constructed from it: members are initialised in
  // the order of declaration, not in that of the initialiser list.
  const BuildRequest build_;
  Rebuilds rebuilds_;
  TemporaryFolder folder_;
  // An empty site_ means that no build has succeeded yet: answer() then gives 503 for files, and
  // run() makes the whole site instead of replacing the issue alone.
  std::string site_, issue_name_;
  // The build not yet put on disk. Empty after a build that failed and again once run() has placed
  // a good one, so its emptiness is what run() tests for something new.
  std::vector<uint8_t> bound_;
  int listener_ = -1, signals_ = -1, port_ = 0;
  std::vector<Client> clients_;
  int builds_ = 0;
};

bool Server::listen_on(int port, std::string* error) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const int yes = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // this machine only
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0) {
    *error = "cannot serve on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno) +
             (errno == EADDRINUSE ? " (--port names another)" : "");
    return false;
  }
  // Asks for the port really bound: with port 0 the system picks one, and both the printed address
  // and the Host check in answer() need that number.
  socklen_t size = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  return true;
}

// The page, the web reader and the issue, as quire-bind web writes them,
// with the page's script of serve added to the page.
bool Server::make_site(std::string* error) {
  // This copy lies beside the site folder and serves only as input to web_command, so it is
  // removed once the site has been written.
  const std::string issue = folder_.path(issue_name_);
  if (!write_file_atomically(issue, bound_, false, error, {})) return false;
  site_ = folder_.path("site");
  if (!web_command({issue, site_, request_.reader}, error)) return false;
  std::filesystem::remove(issue);
  // The compressed copies web writes beside the page and the issue would
  // say what they said before: only the files themselves are served.
  for (const std::string& name : {std::string("index.html"), issue_name_})
    for (const char* copy : {".gz", ".br"}) std::filesystem::remove(site_ + "/" + name + copy);
  const std::string page_path = site_ + "/index.html";
  std::vector<uint8_t> bytes;
  if (!read_whole_file(page_path, &bytes, error)) return false;
  std::string page(bytes.begin(), bytes.end());
  // The last </body> is taken, so the same text earlier in the page, in a script for instance,
  // does not attract the insertion.
  const size_t end = page.rfind("</body>");
  if (end == std::string::npos) {
    *error = page_path + " has no </body>: not this quire's page";
    return false;
  }
  page.insert(end, std::string("<script src=\"") + kLiveScript + "\"></script>\n");
  return write_file_atomically(page_path, std::vector<uint8_t>(page.begin(), page.end()), false, error, {});
}

// A new build in place of the issue file the page fetches.
bool Server::place_issue(std::string* error) {
  return write_file_atomically(site_ + "/" + issue_name_, bound_, false, error, {});
}

void Server::accept_clients() {
  for (;;) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    // The listener does not block, so a negative result also marks the ordinary end, when no
    // connection is left in the queue.
    if (fd < 0) return;
    // A connection over the limit is accepted and closed at once; left in the queue it would keep
    // the listener readable and make poll() return without pause.
    if (clients_.size() >= kMostClients) {
      close(fd);
      continue;
    }
    clients_.push_back({fd, "", "", false, false});
  }
}

void Server::read_request(Client& client) {
  char buffer[4096];
  ssize_t got;
  while ((got = recv(client.fd, buffer, sizeof buffer, 0)) > 0) {
    // Bytes from a client already answered are still drained, so that poll() does not report them
    // over and over and the end of the connection is noticed.
    if (client.events || client.close_after) continue;  // nothing more is read from it
    client.request.append(buffer, static_cast<size_t>(got));
  }
  if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
    close(client.fd);
    // Only marked here, not erased: run() is walking clients_ by index in step with its poll
    // array, and an erasure would shift the later clients onto the wrong entries.
    client.fd = -1;
    return;
  }
  if (client.events || client.close_after) return;
  const size_t end = client.request.find("\r\n\r\n");
  // An unfinished request stays in client.request, and the next call appends to it. Without the
  // blank line it may grow to 16384 bytes before it is refused.
  if (end == std::string::npos) {
    if (client.request.size() > kLongestRequest) {
      client.reply = reply("431 Request Header Fields Too Large", "text/plain", "too long\n", false);
      client.close_after = true;
    }
    return;
  }
  // "GET /target HTTP/1.1", then the headers: only Host is looked at.
  const std::string head = client.request.substr(0, end);
  // For "GET /a HTTP/1.1" with headers after it, the spaces are at 3 and 6 and the line ends at
  // 15, so the target is the two characters from 4. A second space beyond the line end belongs to
  // a header, and the request is refused below.
  const size_t first_space = head.find(' '), second_space = head.find(' ', first_space + 1);
  const size_t line_end = head.find("\r\n");
  std::string host;
  // Here `at` stands on the line break before a header, hence the steps of 2. A request without
  // headers has no such break, so host stays empty and answer() refuses it with 403.
  for (size_t at = line_end; at != std::string::npos && at < head.size();) {
    const size_t next = head.find("\r\n", at + 2);
    const std::string header = head.substr(at + 2, (next == std::string::npos ? head.size() : next) - at - 2);
    if (header.size() > 5 && strncasecmp(header.c_str(), "host:", 5) == 0) {
      host = header.substr(5);
      host.erase(0, host.find_first_not_of(" \t"));
    }
    at = next;
  }
  if (first_space == std::string::npos || second_space == std::string::npos || second_space > line_end) {
    client.reply = reply("400 Bad Request", "text/plain", "bad request\n", false);
    client.close_after = true;
    return;
  }
  answer(client, head.substr(0, first_space), head.substr(first_space + 1, second_space - first_space - 1), host);
}

void Server::answer(Client& client, const std::string& method, const std::string& target, const std::string& host) {
  // Set first so that each early return below closes the connection after its reply; only the
  // event stream takes it back.
  client.close_after = true;
  const bool head = method == "HEAD";
  if (method != "GET" && !head) {
    client.reply = reply("405 Method Not Allowed", "text/plain", "GET or HEAD\n", false);
    return;
  }
  // Pages elsewhere may send requests here too, under a name of theirs
  // that leads to this machine (DNS rebinding): only this server's own
  // names are answered.
  const std::string port = ":" + std::to_string(port_);
  if (host != "127.0.0.1" + port && host != "localhost" + port) {
    client.reply = reply("403 Forbidden", "text/plain", "this server answers only to 127.0.0.1" + port + "\n", head);
    return;
  }
  // The query and fragment are cut off: "/index.html?x=1" gives "/index.html", and below
  // "index.html". Without either, find_first_of gives npos and the whole target is kept.
  std::string name = target.substr(0, target.find_first_of("?#"));
  if (name.empty() || name[0] != '/') {
    client.reply = reply("400 Bad Request", "text/plain", "bad request\n", head);
    return;
  }
  name = name == "/" ? "index.html" : name.substr(1);
  // Answered before the check for a site, so a stream can be open while no build has succeeded.
  // The reply has no Content-Length because it has no end; its line starting with a colon is a
  // comment to the event stream format.
  if (name == kEventsPath) {
    client.events = true;
    client.close_after = false;
    client.reply = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
                   "Connection: keep-alive\r\n\r\n: quire-bind serve\n\n";
    return;
  }
  if (name == kLiveScript) {
    for (const EmbeddedFile& file : serve_page_files())
      if (file.path == kLiveScript)
        client.reply = reply("200 OK", content_type(name), std::string(file.bytes), head);
    return;
  }
  if (site_.empty()) {
    client.reply = reply("503 Service Unavailable", "text/plain", "the issue does not build yet\n", head);
    return;
  }
  std::vector<uint8_t> bytes;
  std::string error;
  struct stat st;
  const std::string path = site_ + "/" + name;
  // lstat does not follow a symbolic link, so a link in the folder counts as no regular file and
  // gives 404, as a folder does.
  if (!plain_name(name) || lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      !read_whole_file(path, &bytes, &error)) {
    client.reply = reply("404 Not Found", "text/plain", "not found\n", head);
    return;
  }
  // The reply holds its own copy of the file, so a rebuild that replaces the issue while a slow
  // client is still receiving does not mix two builds.
  client.reply = reply("200 OK", content_type(name), std::string(bytes.begin(), bytes.end()), head);
}

void Server::send_waiting(Client& client) {
  while (client.fd >= 0 && !client.reply.empty()) {
    // MSG_NOSIGNAL turns a write to a vanished peer into an error return; otherwise SIGPIPE could
    // end the whole server.
    const ssize_t sent = send(client.fd, client.reply.data(), client.reply.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      // The socket is full: the unsent rest stays in reply, which makes run() ask poll() for
      // POLLOUT on this client.
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      close(client.fd);
      client.fd = -1;
      return;
    }
    client.reply.erase(0, static_cast<size_t>(sent));
  }
  if (client.fd >= 0 && client.reply.empty() && client.close_after) {
    shutdown(client.fd, SHUT_WR);
    close(client.fd);
    client.fd = -1;
  }
}

// An empty event name sends a bare comment, the heartbeat, which pages ignore. Otherwise "rebuilt"
// with "2" becomes the lines "event: rebuilt" and "data: 2" and a blank line that ends the event.
// Line breaks in data become spaces, since a break would end the data field early.
void Server::broadcast(const std::string& event, const std::string& data) {
  std::string flat = data;
  for (char& c : flat)
    if (c == '\n' || c == '\r') c = ' ';
  for (Client& client : clients_)
    if (client.events) {
      client.reply += (event.empty() ? ":" : "event: " + event + "\ndata: " + flat) + "\n\n";
      send_waiting(client);
    }
}

void Server::drop_closed() {
  std::erase_if(clients_, [](const Client& c) { return c.fd < 0; });
}

bool Server::run(std::string* error) {
  sigset_t held = termination_signals(), previous;
  // The signals must be blocked before they can be read from the descriptor; unblocked, they would
  // be delivered the usual way instead of reaching the loop below.
  sigprocmask(SIG_BLOCK, &held, &previous);
  signals_ = signalfd(-1, &held, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signals_ < 0) {
    *error = std::string("cannot serve: ") + std::strerror(errno);
    return false;
  }
  if (!listen_on(request_.port, error) || !folder_.make("quire-serve-", error)) return false;
  issue_name_ = std::filesystem::path(request_.build.manifest).stem().string();
  // The name must pass the same test as requested names, or answer() would give 404 for the issue:
  // a manifest "my issue.txt" has a space in its stem and is served as "issue" plus the extension.
  if (!plain_name(issue_name_)) issue_name_ = "issue";
  issue_name_ += kPortableExtension;

  std::string why;
  // Two kinds of failure are kept apart: false ends the server, while true with bound_ still empty
  // is a failed issue, described in why, after which watching goes on.
  if (!rebuilds_.build(&bound_, &why, error)) return false;
  if (bound_.empty()) say("watching for the next change; the page is served once the issue builds");
  auto last_heartbeat = std::chrono::steady_clock::now();
  for (;;) {
    if (!bound_.empty()) {
      const bool first = site_.empty();
      if (first ? !make_site(error) : !place_issue(error)) return false;
      bound_.clear();
      ++builds_;
      if (first) {
        std::printf("serving %s at http://127.0.0.1:%d/ (Ctrl-C ends it)\n", request_.build.manifest.c_str(), port_);
        std::fflush(stdout);
      } else {
        // The first good build counts as 1 and is not announced, so the first "rebuilt" event
        // carries 2.
        broadcast("rebuilt", std::to_string(builds_));
        say("rebuilt in " + std::to_string(rebuilds_.build_ms()) + " ms; the page opens it again");
      }
    }
    // The order is relied on below: listener at 2 and client i at 3 + i. A client that a broadcast
    // closed may still be listed with -1, which poll() ignores.
    std::vector<pollfd> fds = {{signals_, POLLIN, 0}, {rebuilds_.descriptor(), POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const Client& c : clients_)
      fds.push_back({c.fd, static_cast<short>(POLLIN | (c.reply.empty() ? 0 : POLLOUT)), 0});
    poll(fds.data(), fds.size(), static_cast<int>(std::chrono::milliseconds(kHeartbeat).count()));
    signalfd_siginfo info;
    if (read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
      end_by_signal(static_cast<int>(info.ssi_signo));
    // New clients are accepted only after this walk, so clients_ still matches the entries of fds.
    // Hang-ups and errors also go to read_request(), where recv reports them and the descriptor is
    // closed.
    for (size_t i = 0; i < clients_.size(); ++i) {
      if (fds[3 + i].revents & (POLLIN | POLLHUP | POLLERR)) read_request(clients_[i]);
      send_waiting(clients_[i]);
    }
    drop_closed();
    if (fds[2].revents & POLLIN) accept_clients();
    if (std::chrono::steady_clock::now() - last_heartbeat >= kHeartbeat) {
      broadcast("", "");
      drop_closed();
      last_heartbeat = std::chrono::steady_clock::now();
    }
    Rebuilds::Clock::time_point changed_at;
    if (!rebuilds_.changed(&changed_at)) continue;
    if (!rebuilds_.build(&bound_, &why, error)) return false;
    if (bound_.empty()) {
      say(site_.empty() ? "watching for the next change" : "the last good issue stays; watching for the next change");
      broadcast("failed", why);
    }
  }
}

}  // namespace

bool serve_command(const ServeRequest& request, std::string* error) {
  Server server(request);
  return server.run(error);
}
