/*
 * Binds a session to the shared data services, whose connection members company() and general()
 * return, and creates its own hand-over values.
 */
#include "data/Session.h"

#include "data/HandOver.h"
#include "data/dm.h"

Session::Session(Tfdm& services) : services_(services), handOver_(std::make_unique<HandOver>()) {}

Session::~Session() = default;

FbConnection& Session::company() const { return services_.Zentavo; }

FbConnection& Session::general() const { return services_.ConGeneral; }
