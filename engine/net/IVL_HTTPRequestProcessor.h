/*
 * Lets requests be sent or aborted through an abstract interface, so callers need not know the
 * transport behind it.
 */
#pragma once
#include <memory>

namespace VL_HTTPRequestUtils {

class VL_HTTPRequest;

// Where requests go when sent.
class IVL_HTTPRequestProcessor {
public:
    virtual ~IVL_HTTPRequestProcessor() = default;
    virtual void enqueueRequest(std::shared_ptr<VL_HTTPRequest> request) = 0;
    virtual void abortRequest(std::shared_ptr<VL_HTTPRequest> request) = 0;
};

} // namespace VL_HTTPRequestUtils
