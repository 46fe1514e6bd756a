#pragma once
// Intrusive reference counting for nodes, actions and listeners.
//
// Every Ref is born with one reference held by the autorelease pool, which the
// director drains after each frame. Whoever keeps the object (a parent node,
// a node's action list, the event dispatcher, a RefPtr) retains it; an object
// nobody retained is deleted when the pool drains. So both
//     auto s = Sprite::create("a.png"); layer->addChild(s);
// and
//     auto* l = new MyLayer(); l->init(); parent->addChild(l, 0);
// end with the parent as the only owner. There is no autorelease(): every
// object is already in the pool. Deleting an object that nobody retained
// (a failed init in a factory) is fine: it leaves the pool.

#include <cstddef>
#include <cstdint>
#include <utility>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    /// Drops one reference; deletes the object at zero.
    void release() {
        if (refCount_ != 0 && --refCount_ == 0) destroy();
    }
    uint32_t getReferenceCount() const { return refCount_; }

protected:
    Ref();
    virtual ~Ref();

private:
    friend void drainAutoreleasePool();
    void destroy();
    uint32_t refCount_ = 1;
    bool inPool_ = true;
};

/// Releases every object the pool holds (the director calls it after each frame).
void drainAutoreleasePool();
/// Number of objects waiting in the pool.
size_t autoreleasePoolSize();

/// new T, then init(); on failure the object is deleted and null returned.
template <class T, class... Args>
T* create(Args&&... args) {
    T* p = new T(std::forward<Args>(args)...);
    if (p->init()) return p;
    delete p;
    return nullptr;
}

/// Owning smart pointer for Ref objects.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& o) : p_(o.p_) {
        if (p_) p_->retain();
    }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

}  // namespace eng
