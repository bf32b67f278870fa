/*
 * Adapts a GInputStream to read_request_body by giving it a reader that makes one blocking read
 * per call into the buffer it offers.
 */
#include "host/gtk/scheme_body.h"

#include "host/engine/request_body.h"
#include "host/gtk/gobject_ptr.h"

namespace orvix::host::gtk {

Result<std::optional<std::string>> read_body_stream(GInputStream* stream) {
  // No stream is an empty body, not a missing one.
  if (!stream) return std::optional<std::string>(std::string());
  return read_request_body([stream](char* into, size_t room) -> Result<size_t> {
    GError* error = nullptr;
    const gssize read = g_input_stream_read(stream, into, room, nullptr, &error);
    const GErrorPtr failed(error);
    // -1 is a failure, whatever the stream says about it.
    if (read < 0) return Error{failed ? failed.get()->message : "the stream failed"};
    return static_cast<size_t>(read);
  });
}

}  // namespace orvix::host::gtk
