/*
 * Builds requests and passes them to the processor that carries them out; no network work happens
 * here. Send and Abort both find that processor through processor() at the moment of the call, so
 * a request without one of its own follows whichever shared instance exists then.
 */
#include "engine/net/VL_HTTPRequest.h"

#include "engine/net/VL_HTTPRequestProcessor.h"

#include <algorithm>

namespace VL_HTTPRequestUtils {

HeaderTable::HeaderTable(std::initializer_list<std::pair<std::string, std::string>> entries) {
    for (const auto& [name, value] : entries)
        set(name, value);
}

void HeaderTable::set(std::string name, std::string value) {
    // A linear search keeps the order: A=1, B=2, then A=3 leaves A=3, B=2. Names differing only in
    // case become two entries.
    for (auto& e : entries_)
        if (e.first == name) {
            e.second = std::move(value);
            return;
        }
    entries_.emplace_back(std::move(name), std::move(value));
}

bool HeaderTable::contains(std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == name; });
}

std::optional<std::string> HeaderTable::get(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.first == name) return e.second;
    return std::nullopt;
}

bool HeaderTable::remove(std::string_view name) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == name; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

std::shared_ptr<VL_HTTPRequest> VL_HTTPRequest::create(std::string url, CallbackType callback,
                                                       float timeoutLength,
                                                       std::shared_ptr<HeaderTable> headers,
                                                       bool disableCache,
                                                       IVL_HTTPRequestProcessor* processor) {
    // The constructor is private, which rules out make_shared; shared ownership is needed because
    // Send and Abort call shared_from_this().
    std::shared_ptr<VL_HTTPRequest> r(new VL_HTTPRequest());
    r->Url = std::move(url);
    r->Callback = std::move(callback);
    r->TimeoutLength = timeoutLength;
    r->Headers = std::move(headers);
    r->DisableCache = disableCache;
    r->processor_ = processor;
    return r;
}

IVL_HTTPRequestProcessor* VL_HTTPRequest::processor() const {
    if (processor_) return processor_;
    return VL_HTTPRequestProcessor::Instance();
}

std::shared_ptr<VL_HTTPRequest> VL_HTTPRequest::Send() {
    auto self = shared_from_this();
    // With no processor the request is not queued and its callback does not run, yet the caller
    // still gets the request back.
    if (auto* p = processor()) p->enqueueRequest(self);
    return self;
}

void VL_HTTPRequest::Abort() {
    if (auto* p = processor()) p->abortRequest(shared_from_this());
    // Set even when no processor was found, since this flag is what a running routine looks at.
    aborted_ = true;
}

} // namespace VL_HTTPRequestUtils
