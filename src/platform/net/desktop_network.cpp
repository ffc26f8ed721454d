/*
 * Creates the network objects, a curl client with default limits and a URL opener, new on each
 * call.
 */
#include "platform/net/curl_http_client.h"
#include "platform/net/network_twins.h"

namespace platform::net {

std::shared_ptr<HttpClient> MakeNetworkHttpClient() { return std::make_shared<CurlHttpClient>(); }
std::shared_ptr<UrlOpener> MakeSystemUrlOpener() { return std::make_shared<SystemUrlOpener>(); }

}  // namespace platform::net
