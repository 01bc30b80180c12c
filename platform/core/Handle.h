#pragma once
// Weak references to scene objects and components. A destroyed target reads as absent, never as a
// dangling pointer: every live object owns a token that is cleared when it is destroyed.
#include <memory>
#include <type_traits>

namespace plat {

class Object;

struct LifeToken {
    Object* object = nullptr; // null once the object is destroyed
};

// Base of everything that can be referenced weakly (scene objects and components).
class Object {
public:
    Object() : token_(std::make_shared<LifeToken>(LifeToken{this})) {}
    virtual ~Object() { token_->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

private:
    std::shared_ptr<LifeToken> token_;
};

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {
        if (target) {
            token_ = static_cast<const Object*>(target)->lifeToken();
            ptr_ = target;
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(other.get()) {}

    T* get() const { return (token_ && token_->object) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        token_.reset();
        ptr_ = nullptr;
    }
    // Same target (a destroyed target compares equal only to another handle of it).
    friend bool operator==(const Handle& a, const Handle& b) { return a.token_ == b.token_; }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

private:
    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

} // namespace plat
