#pragma once
#include <memory>

#include "platform/http.h"
#include "platform/net/url_opener.h"

namespace platform::net {

// The platform's own HTTP client and address opener: libcurl and xdg-open on the desktop, the browser's fetch
// and a new tab in the web page. The build links the one of its platform.
std::shared_ptr<HttpClient> MakeNetworkHttpClient();
std::shared_ptr<UrlOpener> MakeSystemUrlOpener();

}  // namespace platform::net
