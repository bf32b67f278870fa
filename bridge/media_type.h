// Media types ("type/subtype; name=value") as carried by Content-Type.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace orvix::bridge {

struct MediaType {
  std::string type;                                             // lower case
  std::string subtype;                                          // lower case
  std::vector<std::pair<std::string, std::string>> parameters;  // names lower case

  // "type/subtype", which is what the bridge decides on; parameters such as a
  // charset do not change how a body is read.
  std::string essence() const { return type + "/" + subtype; }
};

// RFC 9110 media-type syntax, optional whitespace around it and around the
// ";" separators; parameter values are tokens or quoted strings.
Result<MediaType> parse_media_type(std::string_view text);

}  // namespace orvix::bridge
