#include "bridge/invoke.h"

#include "bridge/js_literal.h"

namespace orvix::bridge {

InvokeResponse InvokeResponse::error_message(std::string_view message) {
  return error_json(json_string(message));
}

}  // namespace orvix::bridge
