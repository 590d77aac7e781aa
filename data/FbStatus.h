#pragma once

#include "data/DbError.h"
#include "data/FbEnvironment.h"

#include <cerrno>
#include <firebird/Interface.h>

// A status object for one client library call sequence; check() turns a
// recorded failure into DbError. A failure stays recorded until check() (or
// clear()) even when later calls on the same status succeed, so a sequence
// checked once at its end still reports a failure in its middle.
class FbStatus {
public:
    // The wrapper handed to the client library. Each call normally starts by
    // clearing the status; this one keeps an earlier failure.
    //
    // Each call also starts with errno cleared: the embedded engine retries
    // some system calls while errno says EINTR even after they succeeded, so
    // an EINTR left over from an interrupted call of ours (a signal during
    // the event loop's wait) makes it loop for ever when it opens one of its
    // shared files, as a detach does when it is the last one on a database.
    class Wrapper : public Firebird::BaseStatusWrapper<Wrapper> {
    public:
        explicit Wrapper(Firebird::IStatus* target) : BaseStatusWrapper(target) {}
        static void clearException(Wrapper* w) {
            errno = 0;
            if (!(w->getState() & Firebird::IStatus::STATE_ERRORS))
                w->BaseStatusWrapper::clearException();
        }
        static void checkException(Wrapper*) {}
    };

    FbStatus() : st_(FbEnvironment::instance().master()->getStatus()), wrapper_(st_) {}
    ~FbStatus() { st_->dispose(); }
    FbStatus(const FbStatus&) = delete;
    FbStatus& operator=(const FbStatus&) = delete;

    Wrapper* operator&() { return &wrapper_; }
    bool failed() const { return wrapper_.getState() & Firebird::IStatus::STATE_ERRORS; }
    void check() {
        if (failed()) {
            DbError e = DbError::fromStatus(st_);
            clear();
            throw e;
        }
    }
    void clear() { wrapper_.BaseStatusWrapper::clearException(); }

private:
    Firebird::IStatus* st_;
    Wrapper wrapper_;
};

// Releases (or disposes of) a client object (metadata, builders) when the
// scope ends, also when an exception leaves it.
template <class T> class FbRef {
public:
    explicit FbRef(T* p = nullptr) : p_(p) {}
    ~FbRef() { reset(); }
    FbRef(const FbRef&) = delete;
    FbRef& operator=(const FbRef&) = delete;
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T* take() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    void reset(T* p = nullptr) {
        if (p_) {
            if constexpr (requires(T * t) { t->release(); })
                p_->release();
            else
                p_->dispose();
        }
        p_ = p;
    }

private:
    T* p_;
};

// An open blob: closed by close(); when an exception leaves the scope first,
// a blob being written is cancelled and one being read is closed, and the
// handle is released either way.
class FbBlob {
public:
    FbBlob(Firebird::IBlob* blob, bool writing) : blob_(blob), writing_(writing) {}
    ~FbBlob() {
        if (!blob_)
            return;
        FbStatus status;
        if (writing_)
            blob_->cancel(&status);
        else
            blob_->close(&status);
        if (status.failed())
            blob_->release();
    }
    FbBlob(const FbBlob&) = delete;
    FbBlob& operator=(const FbBlob&) = delete;
    Firebird::IBlob* operator->() const { return blob_; }
    void close() {
        FbStatus status;
        blob_->close(&status);
        if (status.failed()) {
            blob_->release();
            blob_ = nullptr;
            status.check();
        }
        blob_ = nullptr;
    }

private:
    Firebird::IBlob* blob_;
    bool writing_;
};
