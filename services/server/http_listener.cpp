// The server side of the WebSocket links; the one place on the server that includes the networking library.
#include "services/server/http_listener.hpp"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace services::server {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
constexpr auto kHandshakeTime = std::chrono::seconds(10);
constexpr auto kIdleTime = std::chrono::seconds(20);
}  // namespace

class ListenerImpl;

/// One accepted connection, plain or with TLS.
template <typename Next>
class Session final : public Connection, public std::enable_shared_from_this<Session<Next>> {
 public:
  // The socket carries its own strand, so handlers of one session run one after another, and the
  // fields below need no lock as long as they are touched only there.
  Session(ListenerImpl* listener, Next next, uint64_t id) : listener_(listener), ws_(std::move(next)), id_(id) {}

  void Run();
  void Send(std::string text) override {
    // Callable from any thread: the work is posted to the session's strand, and the captured
    // pointer keeps the session alive until it has run.
    asio::post(ws_.get_executor(), [self = this->shared_from_this(), text = std::move(text)]() mutable {
      if (self->closed_) return;
      self->queued_bytes_ += text.size();
      // The sum includes the message being written. With a limit of 100 bytes and 60 still unsent,
      // another 50 makes 110 and drops the connection, so a slow reader cannot make the queue grow
      // without end.
      if (self->queued_bytes_ > self->MaxQueued()) return self->Fail();
      self->outbox_.push_back(std::move(text));
      // The front message stays queued until its write completes, so a size of one means that no
      // write is running. WebSocket streams allow one write at a time; with more queued, the
      // completion handler in WriteNext carries on.
      if (self->outbox_.size() == 1 && self->open_) self->WriteNext();
    });
  }
  void Close() override {
    asio::post(ws_.get_executor(), [self = this->shared_from_this()] {
      if (self->closed_) return;
      // Before the upgrade there is no WebSocket to say goodbye on, so the socket is simply
      // closed.
      if (!self->open_) return self->Fail();
      self->ws_.async_close(websocket::close_code::normal, [self](beast::error_code) { self->Fail(); });
    });
  }
  uint64_t Id() const override { return id_; }
  const std::string& Target() const override { return target_; }

 private:
  beast::tcp_stream& Tcp() { return beast::get_lowest_layer(ws_); }
  size_t MaxQueued() const;
  void ReadRequest();
  void Answer(http::status status, std::string body);
  void Accept();
  void ReadNext();
  void WriteNext();
  void Fail();

  // Not owned. Handlers may use it because Stop joins the network thread before the listener goes
  // away.
  ListenerImpl* listener_;
  websocket::stream<Next> ws_;
  uint64_t id_;
  std::string target_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  std::optional<http::response<http::string_body>> response_;
  std::deque<std::string> outbox_;
  size_t queued_bytes_ = 0;
  bool open_ = false;
  bool closed_ = false;
};

class ListenerImpl {
 public:
  ListenerImpl(ListenerOptions options, ListenerHandlers handlers)
      : options_(std::move(options)),
        handlers_(std::move(handlers)),
        acceptor_(context_),
        tls_(asio::ssl::context::tls_server) {}

  bool Open(std::string* error) {
    beast::error_code ec;
    // An empty certificate path selects plain connections. The excluded protocol versions leave
    // TLS 1.2 and newer.
    if (!options_.tls_cert.empty()) {
      tls_.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                       asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
      tls_.use_certificate_chain_file(options_.tls_cert, ec);
      if (!ec) tls_.use_private_key_file(options_.tls_key, asio::ssl::context::pem, ec);
      if (ec) {
        *error = "cannot load the TLS certificate or key: " + ec.message();
        return false;
      }
      secure_ = true;
    }
    auto address = asio::ip::make_address(options_.host, ec);
    if (ec) {
      *error = "bad listen address " + options_.host;
      return false;
    }
    tcp::endpoint endpoint(address, options_.port);
    acceptor_.open(endpoint.protocol(), ec);
    // Each step runs only if the one before succeeded, so the message below reports the first
    // error.
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
      *error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port) + ": " + ec.message();
      return false;
    }
    // Asked from the socket rather than copied from the options, because port 0 lets the system
    // choose a free one.
    port_ = acceptor_.local_endpoint().port();
    // Must come before the thread starts: run returns at once when the context has no pending
    // work.
    AcceptNext();
    thread_ = std::thread([this] {
      pthread_setname_np(pthread_self(), "web");
      context_.run();
    });
    return true;
  }

  void Stop() {
    // Only the first call does the work, so an explicit Stop followed by the destructor is fine.
    // It joins the network thread and therefore must not be called from a handler, which runs on
    // that thread.
    if (stopped_.exchange(true)) return;
    // The acceptor is used on the network thread, so it is closed there too; closing it aborts the
    // pending accept.
    asio::post(context_, [this] {
      beast::error_code ignored;
      acceptor_.close(ignored);
    });
    {
      std::lock_guard lock(mutex_);
      // Close only posts, so no session can come back into Forget and its lock while this loop
      // holds the mutex.
      for (auto& weak : sessions_)
        if (auto session = weak.lock()) session->Close();
    }
    // Give the close handshakes a moment, then drop whatever is left.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
      {
        std::lock_guard lock(mutex_);
        if (sessions_.empty()) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Drops the handlers that are still waiting. Once the join returns, no callback of the
    // listener is running or will start.
    context_.stop();
    if (thread_.joinable()) thread_.join();
  }

  uint16_t Port() const { return port_; }
  bool Secure() const { return secure_; }
  const ListenerOptions& Options() const { return options_; }
  const ListenerHandlers& Handlers() const { return handlers_; }
  bool Stopped() const { return stopped_; }

  void Forget(Connection* session) {
    std::lock_guard lock(mutex_);
    for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
      auto held = it->lock();
      if (!held || held.get() == session) {
        sessions_.erase(it);
        return;
      }
    }
  }

 private:
  void AcceptNext() {
    // Each accepted socket gets its own strand as executor, which the session's streams inherit.
    acceptor_.async_accept(asio::make_strand(context_), [this](beast::error_code ec, tcp::socket socket) {
      if (ec) {
        if (!stopped_ && ec != asio::error::operation_aborted) AcceptNext();
        return;
      }
      Adopt(std::move(socket));
      AcceptNext();
    });
  }

  void Adopt(tcp::socket socket) {
    std::shared_ptr<Connection> session;
    uint64_t id = ++next_id_;
    {
      std::lock_guard lock(mutex_);
      // At the limit the connection is refused without an answer: returning destroys the socket,
      // which closes it.
      if (sessions_.size() >= options_.max_connections) return;
    }
    if (secure_) {
      auto s = std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
          this, beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), tls_), id);
      session = s;
      // Registered before it runs, so that Stop can find it during the handshake and Fail has an
      // entry to remove.
      Register(session);
      s->Run();
    } else {
      auto s = std::make_shared<Session<beast::tcp_stream>>(this, beast::tcp_stream(std::move(socket)), id);
      session = s;
      Register(session);
      s->Run();
    }
  }

  void Register(const std::shared_ptr<Connection>& session) {
    std::lock_guard lock(mutex_);
    std::erase_if(sessions_, [](const std::weak_ptr<Connection>& weak) { return weak.expired(); });
    sessions_.push_back(session);
  }

  ListenerOptions options_;
  ListenerHandlers handlers_;
  asio::io_context context_;
  tcp::acceptor acceptor_;
  asio::ssl::context tls_;
  bool secure_ = false;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopped_{false};
  std::atomic<uint64_t> next_id_{0};
  std::mutex mutex_;
  // Weak, so the list keeps no connection alive; the pending handlers do that through their
  // captured pointers. The mutex guards it because Stop walks it from the caller's thread.
  std::vector<std::weak_ptr<Connection>> sessions_;
};

template <typename Next>
size_t Session<Next>::MaxQueued() const {
  return listener_->Options().max_queued_bytes;
}

template <typename Next>
void Session<Next>::Run() {
  // One deadline spans the TLS handshake, the reading of the request and a plain HTTP answer: a
  // client that takes 4 seconds for TLS has 6 left for the rest.
  Tcp().expires_after(kHandshakeTime);
  if constexpr (std::is_same_v<Next, beast::tcp_stream>) {
    asio::dispatch(ws_.get_executor(), [self = this->shared_from_this()] { self->ReadRequest(); });
  } else {
    ws_.next_layer().async_handshake(asio::ssl::stream_base::server,
                                     [self = this->shared_from_this()](beast::error_code ec) {
                                       if (ec) return self->Fail();
                                       self->ReadRequest();
                                     });
  }
}

template <typename Next>
void Session<Next>::ReadRequest() {
  request_ = {};
  // Read from the layer below the WebSocket, because the request decides first whether there will
  // be a WebSocket at all.
  http::async_read(ws_.next_layer(), buffer_, request_,
                   [self = this->shared_from_this()](beast::error_code ec, size_t) {
                     if (ec) return self->Fail();
                     if (websocket::is_upgrade(self->request_)) return self->Accept();
                     // The target is compared whole, so a query string after the path already
                     // leads to the not-found answer.
                     if (self->request_.method() == http::verb::get && self->request_.target() == "/health") {
                       const auto& health = self->listener_->Handlers().health;
                       return self->Answer(http::status::ok, health ? health() : "ok\n");
                     }
                     self->Answer(http::status::not_found, "not found\n");
                   });
}

template <typename Next>
void Session<Next>::Answer(http::status status, std::string body) {
  response_.emplace(status, request_.version());
  response_->set(http::field::content_type, "text/plain");
  response_->keep_alive(false);
  response_->body() = std::move(body);
  response_->prepare_payload();
  // The response is a member because it has to outlive this call until the write ends. Fail is the
  // normal ending here too: keep-alive is off, and success and error both close the socket.
  http::async_write(ws_.next_layer(), *response_,
                    [self = this->shared_from_this()](beast::error_code, size_t) { self->Fail(); });
}

template <typename Next>
void Session<Next>::Accept() {
  target_ = std::string(request_.target());
  // The WebSocket stream brings its own timeouts from here on. The earlier deadline would
  // otherwise cut off a healthy connection 10 seconds after it started.
  Tcp().expires_never();
  websocket::stream_base::timeout timeout{};
  timeout.handshake_timeout = kHandshakeTime;
  timeout.idle_timeout = kIdleTime;
  // With pings on, a quiet peer is pinged after half the idle time, at 10 seconds, and its pong
  // keeps the connection open; one that stays silent for the full 20 is dropped.
  timeout.keep_alive_pings = true;
  ws_.set_option(timeout);
  // A longer message makes the read fail, which ends the connection.
  ws_.read_message_max(listener_->Options().max_message_bytes);
  ws_.text(true);
  ws_.async_accept(request_, [self = this->shared_from_this()](beast::error_code ec) {
    if (ec) return self->Fail();
    self->open_ = true;
    // Catches a connection whose upgrade finishes after Stop has begun; it is closed without being
    // announced as opened.
    if (self->listener_->Stopped()) return self->Close();
    // Runs before the first read, so the handler sees the connection before any of its messages.
    // Messages it sends from inside are only posted and go out afterwards.
    if (const auto& opened = self->listener_->Handlers().opened) opened(self);
    self->ReadNext();
    if (!self->outbox_.empty()) self->WriteNext();
  });
}

template <typename Next>
void Session<Next>::ReadNext() {
  ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
    if (ec) return self->Fail();
    std::string text = beast::buffers_to_string(self->buffer_.data());
    // The text has been copied out; without emptying the buffer the next message would be appended
    // to this one.
    self->buffer_.consume(self->buffer_.size());
    // A failed write may have closed the session while this read was completing; its message is
    // then discarded.
    if (self->closed_) return;
    if (const auto& message = self->listener_->Handlers().message) {
      std::shared_ptr<Connection> me = self;
      message(me, std::move(text));
    }
    // The next read starts only after the handler returns, so messages of a connection arrive
    // singly and in order. One thread serves all connections, so a slow handler holds up the
    // others as well.
    if (!self->closed_) self->ReadNext();
  });
}

template <typename Next>
void Session<Next>::WriteNext() {
  ws_.async_write(asio::buffer(outbox_.front()), [self = this->shared_from_this()](beast::error_code ec, size_t) {
    if (ec) return self->Fail();
    self->queued_bytes_ -= self->outbox_.front().size();
    self->outbox_.pop_front();
    if (!self->outbox_.empty() && !self->closed_) self->WriteNext();
  });
}

template <typename Next>
void Session<Next>::Fail() {
  // Closing the socket makes the other pending operations end with errors and call this again;
  // only the first call takes effect.
  if (closed_) return;
  closed_ = true;
  // Remembered before the flag is cleared, so that the closed handler hears nothing of failed
  // handshakes or plain HTTP requests.
  bool was_open = open_;
  open_ = false;
  outbox_.clear();
  beast::error_code ignored;
  Tcp().socket().shutdown(tcp::socket::shutdown_both, ignored);
  Tcp().close();
  if (was_open) {
    if (const auto& closed = listener_->Handlers().closed) {
      std::shared_ptr<Connection> me = this->shared_from_this();
      closed(me);
    }
  }
  listener_->Forget(this);
}

std::unique_ptr<HttpListener> HttpListener::Start(ListenerOptions options, ListenerHandlers handlers,
                                                  std::string* error) {
  auto impl = std::make_unique<ListenerImpl>(std::move(options), std::move(handlers));
  // The thread is started as the last step of Open, so after a failure there is nothing to stop
  // and the object can simply be destroyed.
  if (!impl->Open(error)) return nullptr;
  return std::unique_ptr<HttpListener>(new HttpListener(std::move(impl)));
}

HttpListener::HttpListener(std::unique_ptr<ListenerImpl> impl) : impl_(std::move(impl)) {}
HttpListener::~HttpListener() { Stop(); }
uint16_t HttpListener::Port() const { return impl_->Port(); }
bool HttpListener::Secure() const { return impl_->Secure(); }
void HttpListener::Stop() { impl_->Stop(); }

}  // namespace services::server
