#include <emscripten.h>

#include "platform/log.h"
#include "platform/net/network_twins.h"
#include "platform/web/fetch_http_client.h"

namespace platform::net {
namespace {
// Opens the address in a new tab of the browser, never in the game's own.
class BrowserTabOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        if (!IsOpenable(url)) {
            Log::Warning("not opening an address that is not http or https");
            return false;
        }
        // The address goes to the page as a value, never as script text.
        const int opened = EM_ASM_INT({
            const w = window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer');
            return w === null ? 0 : 1;
        }, url.c_str());
        (void)opened;  // with noopener the browser answers null even when the tab opened
        return true;
    }
};
}  // namespace

std::shared_ptr<HttpClient> MakeNetworkHttpClient() { return std::make_shared<web::FetchHttpClient>(); }
std::shared_ptr<UrlOpener> MakeSystemUrlOpener() { return std::make_shared<BrowserTabOpener>(); }

}  // namespace platform::net
