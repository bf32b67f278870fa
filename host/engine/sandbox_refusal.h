// What the user is told when the system will not let the web engine build
// the sandbox its page processes run in. The engine itself would abort the
// whole program at the first page; the shell checks first and explains.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvix::host {

// The engine's own switch for running pages without the sandbox.
inline constexpr std::string_view kSandboxOptOut = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";

// The user has switched the sandbox off with the engine's variable (set to
// anything but "0"), so there is nothing to check.
bool sandbox_opted_out(const std::optional<std::string>& opt_out_value);

// The start-up error (it ends the program with exit code 101). `reason` is
// the sandbox tool's own account, e.g. "bwrap: Creating new namespace
// failed: Operation not permitted".
std::string sandbox_refusal_error(std::string_view reason);

// The dialog's text: what failed, why, and the engine's opt-out.
std::string sandbox_refusal_dialog_text(std::string_view reason);

// The sandbox tool's last non-empty line of output, or a generic account
// when it said nothing.
std::string sandbox_refusal_reason(std::string_view tool_output, int exit_status);

}  // namespace orvix::host
