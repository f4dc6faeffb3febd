// The transfer under web.h's requests: libcurl's multi interface on a desktop
// (web_transport.cpp), the browser's own requests in a web page
// (web_transport_browser.cpp). web.cpp keeps the requests, their order and their
// callbacks; a transport only moves bytes and reports how each transfer ended.
#pragma once
#include <cstdint>
#include <string>

#include "engine/platform/web.h"

namespace eng::web::transport {

// Starts the GET of request `id` (its URL's scheme is already checked). Returns false
// with `error` set when it could not even start.
bool start(uint64_t id, const std::string& url, const WebOptions& opts, std::string& error);

// Moves transfers along without waiting (a desktop pumps libcurl here; a page's
// transfers move in the browser by themselves).
void advance();

// Drops a transfer that has not ended; its end is never reported.
void abort(uint64_t id);

// Drops every transfer and releases what the transport holds.
void shutdown();

// Called by the transport, on the main thread, when transfer `id` ended.
void ended(uint64_t id, WebResult result);

}  // namespace eng::web::transport
