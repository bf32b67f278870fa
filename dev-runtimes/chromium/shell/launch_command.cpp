#include "dev-runtimes/chromium/shell/launch_command.h"

#include <charconv>

namespace orvix::chromium::shell {
namespace {

bool needs_quotes(std::string_view argument) {
  return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string_view::npos;
}

Result<int> parse_int(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return Error{"not a number: " + std::string(text)};
  }
  return value;
}

}  // namespace

std::string quote_windows_argument(std::string_view argument) {
  if (!needs_quotes(argument)) return std::string(argument);
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only before a quote.
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  // Before the closing quote they would escape it.
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

std::string windows_command_line(const std::vector<std::string>& arguments) {
  std::string line;
  for (const auto& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += quote_windows_argument(argument);
  }
  return line;
}

std::string launcher_command_line(const LauncherCommand& command) {
  std::vector<std::string> arguments{command.shell, command.script,
                                     std::to_string(command.lifeline_port), command.token,
                                     command.user_data_folder};
  arguments.insert(arguments.end(), command.chromium_arguments.begin(),
                   command.chromium_arguments.end());
  return windows_command_line(arguments);
}

Result<LauncherReport> parse_launcher_line(std::string_view line) {
  const size_t space = line.find(' ');
  const std::string_view word = line.substr(0, space);
  const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
  if (word == "hello" && !rest.empty()) return LauncherReport{LauncherGreeting{std::string(rest)}};
  if (word == "exited") {
    auto status = parse_int(rest);
    if (!status) return Error{"launcher: bad exit report: " + std::string(line)};
    return LauncherReport{LauncherExited{*status}};
  }
  if (word == "devtools") {
    // The same two fields, in the same order, as the DevToolsActivePort file.
    const size_t blank = rest.find(' ');
    if (blank == std::string_view::npos)
      return Error{"launcher: bad endpoint: " + std::string(line)};
    auto endpoint = parse_devtools_active_port(std::string(rest.substr(0, blank)) + "\n" +
                                               std::string(rest.substr(blank + 1)));
    if (!endpoint) return Error{"launcher: " + endpoint.error()};
    return LauncherReport{*endpoint};
  }
  return Error{"launcher: unknown report: " + std::string(line.substr(0, 80))};
}

Result<std::vector<std::string>> LineReader::feed(std::string_view bytes) {
  pending_.append(bytes);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = pending_.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  pending_.erase(0, start);
  if (pending_.size() > kMaxLine) return Error{"launcher: line too long"};
  for (const auto& line : lines) {
    if (line.size() > kMaxLine) return Error{"launcher: line too long"};
  }
  return lines;
}

}  // namespace orvix::chromium::shell
