#include <emscripten.h>

#include <functional>
#include <string>

#include "platform/log.h"
#include "platform/net/network_twins.h"
#include "platform/web/fetch_http_client.h"
#include "platform/web/web_links.h"

namespace platform::net {
namespace {
std::function<std::string()> linkLabel;

// Opens the address in a new tab of the browser, never in the game's own. The page opens it at once within the
// player's gesture, else at the gesture's end (a finger still down), else offers a link of its own to tap.
class BrowserTabOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        if (!IsOpenable(url)) {
            Log::Warning("not opening an address that is not http or https");
            return false;
        }
        const std::string label = linkLabel ? linkLabel() : std::string("Open the page");
        // The address and the words go to the page as values, never as script text.
        EM_ASM({ if (Module.pizzeriaOpenLink) Module.pizzeriaOpenLink(UTF8ToString($0), UTF8ToString($1)); },
               url.c_str(), label.c_str());
        return true;
    }
};
}  // namespace

std::shared_ptr<HttpClient> MakeNetworkHttpClient() { return std::make_shared<web::FetchHttpClient>(); }
std::shared_ptr<UrlOpener> MakeSystemUrlOpener() { return std::make_shared<BrowserTabOpener>(); }

}  // namespace platform::net

namespace platform::web {
void SetLinkLabel(std::function<std::string()> label) { net::linkLabel = std::move(label); }
}  // namespace platform::web
