// Path plug-in: the separators of the shell's file system, so that page code
// can build paths without asking the shell.
//
// Runs wrapped in its own function. Filled in when the scripts are rendered:
// path_separator and path_delimiter (JSON strings).
window[__orvix_bridge_object__].plugins.path = {
  sep: __orvix_path_separator__,
  delimiter: __orvix_path_delimiter__,
};
