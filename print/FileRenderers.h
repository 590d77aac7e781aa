#pragma once

#include "print/ReportRenderer.h"

#include <memory>
#include <vector>

// The engine's file renderers, in the order the print options list them:
// PDF, HTML, RTF, plain text.
std::vector<std::unique_ptr<ReportRenderer>> createFileRenderers();
