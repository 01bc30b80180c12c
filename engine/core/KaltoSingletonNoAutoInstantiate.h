#pragma once
#include "engine/core/KaltoSingleton.h"

// A service that is never created by access: absent unless the scene holds exactly one.
template <typename T>
class KaltoSingletonNoAutoInstantiate : public plat::Component {
public:
    static T* Instance() {
        bool none = false;
        return kalto_detail::findSingle(instance, none);
    }

protected:
    static inline plat::Handle<T> instance;
};
