// The asset origin served through the web view's request filter: the portable server decides
// every answer, this only carries requests and answers across.
#include "asset_requests.h"

#include "hull/url.h"
#include "hull/windows_text.h"

#include "runtime_text.h"

// SHCreateMemStream is declared here and exported by shcore, which the library links already.
#include <shlwapi.h>

#include <optional>

namespace hull {
namespace {

// Only the asset origin exactly: the filter's pattern would also let through addresses that
// merely begin like it.
bool is_asset_origin(const Url& address, const AssetOrigin& assets) {
    return address.has_authority && address.scheme == assets.scheme &&
           address.host == assets.host && !address.port && address.userinfo.empty();
}

std::optional<std::string> range_of(ICoreWebView2WebResourceRequest& request) {
    ComRef<ICoreWebView2HttpRequestHeaders> headers;
    BOOL has = FALSE;
    if (FAILED(request.get_Headers(headers.put())) || !headers ||
        FAILED(headers->Contains(L"Range", &has)) || !has)
        return std::nullopt;
    LPWSTR value = nullptr;
    HRESULT read = headers->GetHeader(L"Range", &value);
    std::wstring range = take_text(value);
    if (FAILED(read))
        return std::nullopt;
    return narrow(range);
}

std::wstring header_block(const AssetResponse& answer) {
    std::string block;
    for (const auto& [name, value] : answer.headers)
        block += name + ": " + value + "\r\n";
    return widen(block);
}

} // namespace

std::wstring asset_request_filter(const AssetOrigin& assets) {
    return widen(assets.scheme + "://" + assets.host + "/*");
}

void answer_asset_request(ICoreWebView2Environment& environment, const AssetServer& server,
                          const AssetOrigin& assets,
                          ICoreWebView2WebResourceRequestedEventArgs& args) {
    ComRef<ICoreWebView2WebResourceRequest> request;
    if (FAILED(args.get_Request(request.put())) || !request)
        return;
    LPWSTR uri = nullptr;
    HRESULT read = request->get_Uri(&uri);
    std::wstring address = take_text(uri);
    if (FAILED(read))
        return;
    auto parsed = Url::parse(narrow(address));
    if (!parsed || !is_asset_origin(*parsed, assets))
        return;

    std::optional<std::string> range = range_of(*request.get());
    AssetResponse answer = server.serve(parsed->path, range);
    // The stream holds its own copy, so the answer may go before the runtime reads it.
    ComRef<IStream> body = ComRef<IStream>::adopt(SHCreateMemStream(
        answer.body.empty() ? nullptr : answer.body.data(), static_cast<UINT>(answer.body.size())));
    if (!body)
        return;
    ComRef<ICoreWebView2WebResourceResponse> response;
    if (FAILED(environment.CreateWebResourceResponse(body.get(), answer.status,
                                                     widen(answer.reason).c_str(),
                                                     header_block(answer).c_str(), response.put())))
        return;
    args.put_Response(response.get());
}

} // namespace hull
