/*
 * Builds a plain-text mail in memory and hands it to an SMTP relay through libcurl. The settings,
 * header values and credentials are checked before the libcurl handle is created, so those early
 * returns have nothing to free. libcurl then pulls the text through ReadMessage, with a Reader
 * keeping the position between calls. Each Send has a handle of its own and blocks until the relay
 * has answered or the time limit passes.
 */
#include "mail_relay.h"

#include <curl/curl.h>

#include <cstring>
#include <ctime>
#include <fstream>

namespace pizzeria_services {

namespace {

// A header value never carries a line end: one would start a header (or a message) of its own.
bool IsHeaderSafe(const std::string& text) {
    // Empty text fails too, so a mail needs a sender, a recipient and a subject.
    return text.find_first_of("\r\n") == std::string::npos && !text.empty();
}

std::string MessageDate() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    // The day and month names follow the process's locale; mail dates need the English ones of the
    // "C" locale.
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

// The message as SMTP carries it: CR LF line ends, and a line starting with a dot doubled by libcurl itself.
std::string Message(const std::string& from, const std::string& to, const std::string& subject,
                    const std::string& body) {
    std::string text = "Date: " + MessageDate() + "\r\nFrom: " + from + "\r\nTo: " + to + "\r\nSubject: " + subject +
                       "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
                       "Content-Transfer-Encoding: 8bit\r\n\r\n";
    // CR is dropped and LF becomes CR LF, so "a\r\nb\nc" gives "a\r\nb\r\nc" and no line end is
    // doubled.
    for (char c : body) {
        if (c == '\n') text += "\r\n";
        else if (c != '\r') text += c;
    }
    return text;
}

struct Reader {
    const std::string* text;
    std::size_t at = 0;
};

// libcurl calls this until it returns 0: 100 bytes of text through a 64-byte buffer go as 64, 36
// and then 0.
std::size_t ReadMessage(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* reader = static_cast<Reader*>(user);
    std::size_t n = std::min(size * count, reader->text->size() - reader->at);
    std::memcpy(buffer, reader->text->data() + reader->at, n);
    reader->at += n;
    return n;
}

}  // namespace

bool MailRelay::Send(const std::string& recipient, const std::string& subject, const std::string& body,
                     std::string& error) const {
    if (!Configured()) {
        error = "no mail relay is set";
        return false;
    }
    if (!IsHeaderSafe(recipient) || !IsHeaderSafe(subject) || !IsHeaderSafe(config_.from)) {
        error = "a mail header holds a line end";
        return false;
    }
    std::string user, password;
    if (!config_.credentialsFile.empty() && !config_.startTls) {
        error = "the relay's credentials are only sent after STARTTLS";
        return false;
    }
    if (!config_.credentialsFile.empty()) {
        std::ifstream in(config_.credentialsFile);
        if (!in || !std::getline(in, user) || !std::getline(in, password)) {
            error = "cannot read the relay's credentials from " + config_.credentialsFile;
            return false;
        }
        // getline strips only the LF, so a file with CR LF line ends would leave a CR in the
        // login.
        if (!user.empty() && user.back() == '\r') user.pop_back();
        if (!password.empty() && password.back() == '\r') password.pop_back();
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "libcurl could not start";
        return false;
    }
    std::string text = Message(config_.from, recipient, subject, body);
    // libcurl keeps only pointers to the reader, the recipient list and the error buffer, so all
    // three must outlive curl_easy_perform.
    Reader reader{&text};
    std::string url = "smtp://" + config_.host + ":" + std::to_string(config_.port);
    std::string fromPath = "<" + config_.from + ">";
    std::string toPath = "<" + recipient + ">";
    curl_slist* recipients = curl_slist_append(nullptr, toPath.c_str());
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, fromPath.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &reader);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // Without this libcurl may use signals for its timeouts, which does not suit a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(config_.timeout.count()));
    // This limit covers the whole transfer, connecting included; 0 would mean no limit.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(config_.timeout.count()));
    // Credentials only ever cross an encrypted connection.
    if (config_.startTls) curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    }
    CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) {
        // The buffer can stay empty on a failure; the general text for the result code is used
        // then.
        error = message[0] ? message : curl_easy_strerror(result);
        return false;
    }
    return true;
}

}  // namespace pizzeria_services
