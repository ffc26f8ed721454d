#pragma once
#include <chrono>
#include <string>

namespace pizzeria_services {

// Where mail goes out: an SMTP relay reached through libcurl. Without a host, nothing is sent and mails stay
// in the outbox for an operator.
struct MailRelayConfig {
    std::string host;  // empty: no relay
    int port = 25;
    bool startTls = false;        // STARTTLS is required: a relay that does not offer it gets no mail
    std::string credentialsFile;  // "user" on its first line and the password on its second; empty for none
    std::string from = "pizzeria-services@localhost";
    std::chrono::seconds timeout{15};
};

class MailRelay {
  public:
    explicit MailRelay(MailRelayConfig config) : config_(std::move(config)) {}
    bool Configured() const { return !config_.host.empty(); }
    // Sends one plain-text mail; false with `error` filled when the relay did not take it.
    bool Send(const std::string& recipient, const std::string& subject, const std::string& body,
              std::string& error) const;

  private:
    MailRelayConfig config_;
};

}  // namespace pizzeria_services
