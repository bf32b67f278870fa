// A custom-scheme request's body as WebKit hands it over: a GInputStream,
// read on the main thread up to the shell's cap. A read that fails is an
// error, never the end of the body.
#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>

#include "base/result.h"

namespace orvix::host::gtk {

// The body (empty without a stream); nothing when it runs past the cap; the
// stream's error when a read fails.
Result<std::optional<std::string>> read_body_stream(GInputStream* stream);

}  // namespace orvix::host::gtk
