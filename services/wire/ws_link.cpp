// The client side of the WebSocket links; the one place on the client that includes the networking library.
#include "services/wire/ws_link.hpp"

#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

namespace services::wire {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

bool ParseUrl(const std::string& text, Url* url) {
  std::string rest;
  if (text.rfind("ws://", 0) == 0) {
    url->secure = false;
    rest = text.substr(5);
  } else if (text.rfind("wss://", 0) == 0) {
    url->secure = true;
    rest = text.substr(6);
  } else {
    return false;
  }
  size_t slash = rest.find('/');
  url->target = slash == std::string::npos ? "/" : rest.substr(slash);
  std::string authority = rest.substr(0, slash);
  size_t colon = authority.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  url->host = authority.substr(0, colon);
  // The last colon splits host from port, so "[::1]:9000" gives "[::1]" and 9000; the brackets go
  // because resolving and the certificate check take the bare address.
  if (url->host.size() > 2 && url->host.front() == '[' && url->host.back() == ']')
    url->host = url->host.substr(1, url->host.size() - 2);
  try {
    int port = std::stoi(authority.substr(colon + 1));
    if (port <= 0 || port > 65535) return false;
    url->port = static_cast<uint16_t>(port);
  } catch (...) {
    return false;
  }
  return !url->host.empty();
}

namespace {

/// The one network thread of the process's client links.
class NetworkThread {
 public:
  static NetworkThread& Get() {
    static NetworkThread thread;
    return thread;
  }
  asio::io_context& Context() { return context_; }

 private:
  // The guard counts as work, so run() does not return while no link has anything pending.
  NetworkThread() : guard_(asio::make_work_guard(context_)), thread_([this] { context_.run(); }) {}
  ~NetworkThread() {
    guard_.reset();
    context_.stop();
    if (thread_.joinable()) thread_.join();
  }
  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_;
  std::thread thread_;
};

using PlainStream = websocket::stream<beast::tcp_stream>;
using SecureStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

}  // namespace

class WsLinkImpl : public std::enable_shared_from_this<WsLinkImpl> {
 public:
  WsLinkImpl(WsLinkOptions options, WsLinkHandlers handlers)
      : options_(std::move(options)),
        handlers_(std::move(handlers)),
        strand_(asio::make_strand(NetworkThread::Get().Context())),
        resolver_(strand_),
        tls_(asio::ssl::context::tls_client) {}

  // Separate from the constructor because shared_from_this() works only once a shared_ptr owns the
  // object.
  void Start() {
    if (!ParseUrl(options_.url, &url_)) {
      // Posted rather than called, so `closed` runs on the network thread and not inside Open.
      asio::post(strand_, [self = shared_from_this()] { self->Finish("bad server address"); });
      return;
    }
    if (url_.secure) {
      tls_.set_default_verify_paths();
      if (!options_.ca_file.empty()) {
        boost::system::error_code ec;
        tls_.load_verify_file(options_.ca_file, ec);
      }
      // Set before the stream is made, since an SSL object copies the mode from its context on
      // creation. OpenSSL's default for a client does not reject a bad certificate.
      tls_.set_verify_mode(asio::ssl::verify_peer);
      auto stream = std::make_unique<SecureStream>(strand_, tls_);
      SSL* ssl = stream->next_layer().native_handle();
      SSL_set_tlsext_host_name(ssl, url_.host.c_str());
      X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
      boost::system::error_code ec;
      asio::ip::make_address(url_.host, ec);
      if (ec)
        X509_VERIFY_PARAM_set1_host(param, url_.host.c_str(), 0);
      else
        X509_VERIFY_PARAM_set1_ip_asc(param, url_.host.c_str());
      stream_ = std::move(stream);
    } else {
      stream_ = std::make_unique<PlainStream>(strand_);
    }
    resolver_.async_resolve(url_.host, std::to_string(url_.port),
                            [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
                              if (ec) return self->Finish("cannot resolve " + self->url_.host);
                              self->ConnectTo(results);
                            });
  }

  void Send(std::string text) {
    asio::post(strand_, [self = shared_from_this(), text = std::move(text)]() mutable {
      if (self->finished_) return;
      self->outbox_.push_back(std::move(text));
      // The message being written stays at the front until it is done, so a size of 1 means no
      // write is running. A second Send meanwhile makes it 2 and leaves the start to the
      // completion in WriteNext. Before the link is open, messages just gather.
      if (self->open_ && self->outbox_.size() == 1) self->WriteNext();
    });
  }

  void Close() {
    asio::post(strand_, [self = shared_from_this()] {
      if (self->finished_ || self->closing_) return;
      self->closing_ = true;
      if (!self->open_) return self->Finish("closed");
      self->Visit([self](auto& ws) {
        ws.async_close(websocket::close_code::normal, [self](beast::error_code) { self->Finish("closed"); });
      });
    });
  }

 private:
  template <typename F>
  void Visit(F&& f) {
    std::visit(
        [&](auto& stream) {
          if constexpr (!std::is_same_v<std::decay_t<decltype(stream)>, std::monostate>) f(*stream);
        },
        stream_);
  }
  static beast::tcp_stream& Tcp(PlainStream& ws) { return ws.next_layer(); }
  static beast::tcp_stream& Tcp(SecureStream& ws) { return ws.next_layer().next_layer(); }

  void ConnectTo(const tcp::resolver::results_type& results) {
    Visit([&](auto& ws) {
      // This one deadline spans the TCP connect, over all resolved endpoints, and the TLS
      // handshake; Handshake lifts it.
      Tcp(ws).expires_after(options_.connect_timeout);
      Tcp(ws).async_connect(results, [self = shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
        if (ec) return self->Finish("cannot connect: " + ec.message());
        self->AfterConnect();
      });
    });
  }

  void AfterConnect() {
    if (auto* secure = std::get_if<std::unique_ptr<SecureStream>>(&stream_)) {
      (*secure)->next_layer().async_handshake(asio::ssl::stream_base::client,
                                              [self = shared_from_this()](beast::error_code ec) {
                                                if (ec) return self->Finish("TLS: " + ec.message());
                                                self->Handshake();
                                              });
      return;
    }
    Handshake();
  }

  void Handshake() {
    Visit([&](auto& ws) {
      // From here the WebSocket stream keeps its own timeouts; the deadline set in ConnectTo would
      // otherwise still cut the live session.
      Tcp(ws).expires_never();
      websocket::stream_base::timeout timeout{};
      timeout.handshake_timeout = options_.connect_timeout;
      timeout.idle_timeout = options_.idle_timeout;
      // Pings a quiet server at half the idle timeout, 3 s with the default 6 s, so a live but
      // silent link stays open.
      timeout.keep_alive_pings = true;
      ws.set_option(timeout);
      ws.read_message_max(options_.max_message_bytes);
      ws.text(true);
      std::string host = url_.host + ":" + std::to_string(url_.port);
      ws.async_handshake(host, url_.target, [self = shared_from_this()](beast::error_code ec) {
        if (ec) return self->Finish("handshake: " + ec.message());
        self->open_ = true;
        if (self->closing_) {
          self->closing_ = false;
          return self->Close();
        }
        // Runs before the first read, so no message is reported ahead of it. A Send made inside it
        // is posted and runs after this handler, so it cannot start a second write beside the one
        // below.
        if (self->handlers_.opened) self->handlers_.opened();
        self->ReadNext();
        if (!self->outbox_.empty()) self->WriteNext();
      });
    });
  }

  void ReadNext() {
    Visit([&](auto& ws) {
      ws.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
        if (ec) return self->Finish(ec == websocket::error::closed ? "closed by server" : ec.message());
        std::string text = beast::buffers_to_string(self->buffer_.data());
        // async_read appends to the buffer, so without this the next message would begin with this
        // one's text.
        self->buffer_.consume(self->buffer_.size());
        if (self->handlers_.message && !self->finished_) self->handlers_.message(std::move(text));
        if (!self->finished_) self->ReadNext();
      });
    });
  }

  void WriteNext() {
    Visit([&](auto& ws) {
      ws.async_write(asio::buffer(outbox_.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
        if (ec) return self->Finish(ec.message());
        self->outbox_.pop_front();
        if (!self->outbox_.empty() && !self->finished_) self->WriteNext();
      });
    });
  }

  void Finish(const std::string& reason) {
    if (finished_) return;
    finished_ = true;
    open_ = false;
    outbox_.clear();
    if (!std::holds_alternative<std::monostate>(stream_)) {
      Visit([](auto& ws) {
        beast::error_code ignored;
        Tcp(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        Tcp(ws).close();
      });
    }
    // Taken out first and the rest dropped, so what the other handlers captured is released before
    // the owner is told.
    auto closed = std::move(handlers_.closed);
    handlers_ = {};
    if (closed) closed(reason);
  }

  WsLinkOptions options_;
  WsLinkHandlers handlers_;
  Url url_;
  asio::strand<asio::io_context::executor_type> strand_;
  tcp::resolver resolver_;
  asio::ssl::context tls_;
  std::variant<std::monostate, std::unique_ptr<PlainStream>, std::unique_ptr<SecureStream>> stream_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  bool open_ = false;
  bool closing_ = false;
  bool finished_ = false;
};

std::shared_ptr<WsLink> WsLink::Open(WsLinkOptions options, WsLinkHandlers handlers) {
  auto impl = std::make_shared<WsLinkImpl>(std::move(options), std::move(handlers));
  impl->Start();
  return std::shared_ptr<WsLink>(new WsLink(impl));
}

// The pending read keeps the implementation alive, so dropping the pointer alone would leave the
// socket open. Handlers can still run after this returns, `closed` among them, so what they
// capture must outlive the link object.
WsLink::~WsLink() { impl_->Close(); }
void WsLink::Send(std::string text) { impl_->Send(std::move(text)); }
void WsLink::Close() { impl_->Close(); }

}  // namespace services::wire
