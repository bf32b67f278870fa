// Binds the minimal program to every system DLL the client imports, without calling any of them:
// the start-up benchmark runs this variant beside the plain one to show how much of the client's
// start-up goes to loading those DLLs (the common controls among them, with
// version 6 chosen by the same operating-system manifest) rather than to the
// client's own work.
#include <windows.h>

#include <commctrl.h>
#include <dwmapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace {

// Taking the addresses keeps the imports; nothing ever calls through them.
[[maybe_unused]] void* const volatile kClientImports[] = {
    reinterpret_cast<void*>(&TaskDialogIndirect),    reinterpret_cast<void*>(&SetWindowSubclass),
    reinterpret_cast<void*>(&DwmSetWindowAttribute), reinterpret_cast<void*>(&OleInitialize),
    reinterpret_cast<void*>(&CoCreateInstance),      reinterpret_cast<void*>(&ShellExecuteW),
    reinterpret_cast<void*>(&SHGetKnownFolderPath),  reinterpret_cast<void*>(&SHCreateMemStream),
    reinterpret_cast<void*>(&RegGetValueW),          reinterpret_cast<void*>(&GetDeviceCaps),
};

}  // namespace
