#pragma once

namespace lh {

// Lets Qt's accessibility find our windows' and dialog buttons' interfaces;
// once per process, after the application object exists.
void installAccessFactory();

}  // namespace lh
