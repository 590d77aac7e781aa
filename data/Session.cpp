#include "data/Session.h"

#include "data/dm.h"

FbConnection& Session::company() const { return services_.Zentavo; }

FbConnection& Session::general() const { return services_.ConGeneral; }
