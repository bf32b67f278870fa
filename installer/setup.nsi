; The client's per-user installer: no elevation, installs to
; %LOCALAPPDATA%\Programs\<product>, provides the WebView2 runtime, registers
; an Apps & features entry and an uninstaller. Built by
; installer/build-installer.sh (which CMake's "installer" target runs); the
; product's values come from manifest/identity.json through identity.nsh.
;
; Defines given by build-installer.sh: IDENTITY_NSH, OUTFILE, CLIENT_EXE,
; HELPER_EXE, ICON, WIZARD_BITMAP, and SIGN_SCRIPT when the files are to be
; signed.
;
; Switches: /S silent; /D=<folder> install folder (last on the line; an
; upgrade goes where the installed copy is); /NODESKTOPSHORTCUT no desktop
; shortcut. The uninstaller: /S silent, /DELETEDATA also removes the user's
; profile. Exit codes: README, "The installer".
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "${IDENTITY_NSH}"
!include "helper_exit.nsh"
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"
!include "WordFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT_IDENTIFIER}"
!define UNINSTALLER "uninstall.exe"
; The client keeps its web profile here (the manifest's identifier below the
; user's local application data); the installer only ever removes it on request.
!define PROFILE_DIR "$LOCALAPPDATA\${PRODUCT_IDENTIFIER}"
; Exit codes besides 0 (done) and 1 (cancelled on a page).
; Stopped by the user, or by a client that would not close.
!define EXIT_STOPPED 2
; A silent install that left the client without its runtime: the client is
; installed, but administrators' tools should notice.
!define EXIT_RUNTIME_MISSING 3
; A file could not be written (or removed, by the uninstaller): the setup
; stopped, and the entry still records the version installed before.
!define EXIT_FILE_FAILED 4
; A newer version is installed and was kept.
!define EXIT_NEWER_INSTALLED 5
; Space the per-user WebView2 runtime takes when the setup has to install it.
; Microsoft publishes no figure; its standalone x64 installer alone is about
; 200 MB compressed, so this is an estimate on the safe side, not a measurement.
!define RUNTIME_SPACE_KB 614400
; The uninstaller's own switch for its last step (un.RemoveUninstaller).
!define REMOVE_UNINSTALLER_SWITCH "/REMOVEUNINSTALLER"
!define RUNTIME_CLIENT_KEY "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
; Exit code of a setup that stopped because its helper would not run at all
; (not started, or ended before it could answer): nothing was decided about
; the client, so this is not the "still running" of exit code 2.
!define EXIT_HELPER_FAILED 6
; How often a helper that did not run is started before the setup says so.
!define HELPER_ATTEMPTS 3

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT_NAME}"
; An upgrade goes where the earlier version is (unless /D says otherwise).
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT_NAME} ${PRODUCT_VERSION}"
ShowInstDetails show
ShowUninstDetails show

!ifdef SIGN_SCRIPT
  ; The installer and the uninstaller it writes are signed as they are made.
  !finalize '"${SIGN_SCRIPT}" "%1" "${PRODUCT_NAME}"' = 0
  !uninstfinalize '"${SIGN_SCRIPT}" "%1" "${PRODUCT_NAME}"' = 0
!endif

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PRODUCT_EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "$(RunProduct)"
; Room for the missing runtime's text and its download address.
!define MUI_FINISHPAGE_TEXT_LARGE

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipDirectoryOnUpgrade
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowFinish
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

Var helper
Var quiet_flag
; The installed copy an upgrade replaces: its folder and recorded version,
; empty on a first install.
Var installed_dir
Var installed_version
; Set when the user (or a silent setup) went on without the runtime.
Var runtime_missing
; The file WriteFailed reports.
Var failed_file

; The first language is the one used when the system's UI language is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"
!include "strings.nsh"
; Windows 10 and 11 show Chinese in Microsoft YaHei UI; the language file's
; default is the older SimSun.
SetFont /LANG=${LANG_SIMPCHINESE} "Microsoft YaHei UI" 9

VIProductVersion "${PRODUCT_VERSION_QUAD}"
VIFileVersion "${PRODUCT_VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PRODUCT_COMPANY}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT_NAME} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${PRODUCT_VERSION}"

; Unpacks the helper into the installer's private temporary folder.
!macro UNPACK_HELPER
  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "/oname=$PLUGINSDIR\setup-helper.exe" "${HELPER_EXE}"
  StrCpy $helper "$PLUGINSDIR\setup-helper.exe"
  StrCpy $quiet_flag ""
  ${If} ${Silent}
    StrCpy $quiet_flag "--silent"
  ${EndIf}
!macroend

; Runs the helper; its exit code in $0. A result that is none of the
; helper's own answers means it did not run (nsExec's "error" when the process
; could not be created, or the status of a process that ended while starting,
; which a busy machine can cause once in a while): that is tried again,
; a real answer never is. Uses $R9.
!macro RUN_HELPER ARGS
  StrCpy $R9 1
  ${Do}
    nsExec::ExecToLog '"$helper" ${ARGS}'
    Pop $0
    ${If} $0 == ${HELPER_EXIT_OK}
    ${OrIf} $0 == ${HELPER_EXIT_RUNTIME_ABSENT}
    ${OrIf} $0 == ${HELPER_EXIT_RUNTIME_CONTINUE_WITHOUT}
    ${OrIf} $0 == ${HELPER_EXIT_RUNTIME_CANCEL}
    ${OrIf} $0 == ${HELPER_EXIT_CLIENT_STILL_RUNNING}
    ${OrIf} $R9 >= ${HELPER_ATTEMPTS}
      ${Break}
    ${EndIf}
    DetailPrint "$(HelperRetry)"
    IntOp $R9 $R9 + 1
    Sleep 1000
  ${Loop}
!macroend

; A client running from the install folder is asked to close; when it stays
; open the helper has asked the user to retry, and the setup stops here. A
; helper that would not run says nothing about the client: the setup says
; that instead, with an exit code of its own.
!macro CLOSE_CLIENT
  ${If} ${FileExists} "$INSTDIR\${PRODUCT_EXE}"
    !insertmacro RUN_HELPER 'close-client --dir "$INSTDIR" --owner $HWNDPARENT --lang $LANGUAGE $quiet_flag'
    ${If} $0 == ${HELPER_EXIT_CLIENT_STILL_RUNNING}
      MessageBox MB_OK|MB_ICONSTOP "$(ClientStillRunning)" /SD IDOK
      SetErrorLevel ${EXIT_STOPPED}
      Quit
    ${ElseIf} $0 != ${HELPER_EXIT_OK}
      DetailPrint "$(HelperFailed)"
      MessageBox MB_OK|MB_ICONSTOP "$(HelperFailed)" /SD IDOK
      SetErrorLevel ${EXIT_HELPER_FAILED}
      Quit
    ${EndIf}
  ${EndIf}
!macroend

; Runs `command`, which writes `file`, and stops the setup when it could not:
; a file left as it was (a program still holds it) must never be reported as
; installed. Interactively the user may close what holds it and retry.
!macro WRITE_CHECKED file command
  ${Do}
    ClearErrors
    ${command}
    ${IfNot} ${Errors}
      ${Break}
    ${EndIf}
    StrCpy $failed_file "${file}"
    Call WriteFailed
  ${Loop}
!macroend

; The runtime comes first: a user who stops the setup when it cannot be
; installed is left with nothing half-installed.
Section "-Runtime" SectionRuntime
  !insertmacro UNPACK_HELPER
  DetailPrint "$(RuntimeChecking)"
  !insertmacro RUN_HELPER 'runtime-status --dir "$INSTDIR" --lang $LANGUAGE'
  ${If} $0 != ${HELPER_EXIT_OK}
    DetailPrint "$(RuntimeInstalling)"
    !insertmacro RUN_HELPER 'install-runtime --dir "$INSTDIR" --url "${BOOTSTRAPPER_URL}" --work "$PLUGINSDIR\runtime" --owner $HWNDPARENT --lang $LANGUAGE $quiet_flag'
    ${If} $0 == ${HELPER_EXIT_RUNTIME_CANCEL}
      SetErrorLevel ${EXIT_STOPPED}
      Quit
    ${ElseIf} $0 != ${HELPER_EXIT_OK}
      DetailPrint "$(RuntimeSkipped)"
      StrCpy $runtime_missing 1
      SetErrorLevel ${EXIT_RUNTIME_MISSING}
    ${EndIf}
  ${EndIf}
SectionEnd

Section "!$(SectionProgram)" SectionProgram
  SectionIn RO
  !insertmacro CLOSE_CLIENT
  SetOutPath "$INSTDIR"
  ; A file that cannot be replaced is skipped with the error flag set, and
  ; WRITE_CHECKED reports it, instead of NSIS's own Abort/Retry/Ignore.
  SetOverwrite try
  !insertmacro WRITE_CHECKED "$INSTDIR\${PRODUCT_EXE}" 'File "/oname=${PRODUCT_EXE}" "${CLIENT_EXE}"'
  SetOverwrite on
  !insertmacro WRITE_CHECKED "$INSTDIR\${UNINSTALLER}" 'WriteUninstaller "$INSTDIR\${UNINSTALLER}"'
  !insertmacro WRITE_CHECKED "$SMPROGRAMS\${PRODUCT_NAME}.lnk" \
    'CreateShortcut "$SMPROGRAMS\${PRODUCT_NAME}.lnk" "$INSTDIR\${PRODUCT_EXE}"'
SectionEnd

Section "$(SectionDesktop)" SectionDesktop
  !insertmacro WRITE_CHECKED "$DESKTOP\${PRODUCT_NAME}.lnk" \
    'CreateShortcut "$DESKTOP\${PRODUCT_NAME}.lnk" "$INSTDIR\${PRODUCT_EXE}"'
SectionEnd

; Recorded last: the entry names the new version only once every file is in place.
Section "-Register"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${PRODUCT_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT_COMPANY}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PRODUCT_EXE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  ; Run in place (_?=), the uninstaller does the work itself and its exit
  ; code says whether it was done; otherwise it would hand over to a copy of
  ; itself and answer 0 at once.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${PRODUCT_URL}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "${PRODUCT_URL}"
  ${GetTime} "" "L" $1 $2 $3 $4 $5 $6 $7
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallDate" "$3$2$1"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "-un.Program"
  !insertmacro UNPACK_HELPER
  !insertmacro CLOSE_CLIENT
  ; Only what the installer put there: the folder itself goes only when empty,
  ; so a folder the user chose keeps whatever else it holds.
  Delete "$INSTDIR\${PRODUCT_EXE}"
  ${If} ${FileExists} "$INSTDIR\${PRODUCT_EXE}"
    ; Still held by a program: nothing else is removed, so that the entry
    ; still leads to an uninstaller that can finish the job.
    MessageBox MB_OK|MB_ICONSTOP "$(FileRemoveFailed)" /SD IDOK
    SetErrorLevel ${EXIT_FILE_FAILED}
    Quit
  ${EndIf}
  Delete "$INSTDIR\${UNINSTALLER}"
  ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    ; Run in place by the quiet command, the uninstaller holds its own file
    ; open until it ends: a copy in the temporary folder removes it, and the
    ; folder, once this process is gone (as NSIS's own hand-over leaves its
    ; copy there).
    GetTempFileName $0
    Rename $0 "$0.exe"
    CopyFiles /SILENT "$EXEPATH" "$0.exe"
    Exec '"$0.exe" /S ${REMOVE_UNINSTALLER_SWITCH} _?=$INSTDIR'
  ${EndIf}
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT_NAME}.lnk"
  Delete "$DESKTOP\${PRODUCT_NAME}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.$(SectionDeleteData)" UnSectionDeleteData
  RMDir /r "${PROFILE_DIR}"
SectionEnd

; The functions refer to sections by their index, so they follow them.
Function .onInit
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/NODESKTOPSHORTCUT" $2
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SectionDesktop}
  ${EndIf}
  Call FindInstalledCopy
  Call CountRuntimeSpace
FunctionEnd

; An upgrade replaces the installed copy where it is (a second copy elsewhere
; would be orphaned), keeps the user's choice about the desktop shortcut (the
; shortcut is there or it is not), and asks before replacing a newer version.
Function FindInstalledCopy
  ReadRegStr $installed_dir HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $installed_version HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $installed_dir == ""
  ${OrIfNot} ${FileExists} "$installed_dir\${PRODUCT_EXE}"
    StrCpy $installed_dir ""
    Return
  ${EndIf}
  StrCpy $INSTDIR $installed_dir
  ${IfNot} ${FileExists} "$DESKTOP\${PRODUCT_NAME}.lnk"
    !insertmacro UnselectSection ${SectionDesktop}
  ${EndIf}
  ${If} $installed_version == ""
    Return
  ${EndIf}
  ${VersionCompare} "$installed_version" "${PRODUCT_VERSION}" $0
  ${If} $0 == 1
    MessageBox MB_YESNO|MB_ICONQUESTION "$(NewerInstalled)" /SD IDNO IDYES replace_newer
    SetErrorLevel ${EXIT_NEWER_INSTALLED}
    Quit
    replace_newer:
  ${EndIf}
FunctionEnd

; The space shown on the components page includes the runtime when it will be
; downloaded. Only an estimate: what is registered decides it here; the
; helper's cross-check with the client decides whether it is installed.
Function CountRuntimeSpace
  SetRegView 32
  ReadRegStr $0 HKLM "SOFTWARE\${RUNTIME_CLIENT_KEY}" "pv"
  ReadRegStr $1 HKCU "Software\${RUNTIME_CLIENT_KEY}" "pv"
  SetRegView 64
  ReadRegStr $2 HKLM "SOFTWARE\${RUNTIME_CLIENT_KEY}" "pv"
  SetRegView lastused
  StrCpy $3 "$0$1$2"
  ${If} $3 == ""
  ${OrIf} $3 == "0.0.0.0"
    SectionSetSize ${SectionRuntime} ${RUNTIME_SPACE_KB}
  ${EndIf}
FunctionEnd

Function SkipDirectoryOnUpgrade
  ${If} $installed_dir != ""
    Abort
  ${EndIf}
FunctionEnd

; Without the runtime the client cannot start: the page says so and where to
; get it, and does not offer to run it.
Function ShowFinish
  ${If} $runtime_missing == 1
    SendMessage $mui.FinishPage.Title ${WM_SETTEXT} 0 "STR:$(FinishRuntimeMissingTitle)"
    SendMessage $mui.FinishPage.Text ${WM_SETTEXT} 0 "STR:$(FinishRuntimeMissing)"
    ${NSD_Uncheck} $mui.FinishPage.Run
  ${EndIf}
FunctionEnd

; Never returns unless the user chose to retry.
Function WriteFailed
  DetailPrint "$(FileWriteFailed)"
  MessageBox MB_RETRYCANCEL|MB_ICONSTOP "$(FileWriteFailed)" /SD IDCANCEL IDRETRY retry
  SetErrorLevel ${EXIT_FILE_FAILED}
  Quit
  retry:
FunctionEnd

Function un.onInit
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "${REMOVE_UNINSTALLER_SWITCH}" $2
  ${IfNot} ${Errors}
    Call un.RemoveUninstaller
    Quit
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/DELETEDATA" $2
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSectionDeleteData}
  ${EndIf}
FunctionEnd

; The last step of an uninstall run in place: waits (up to 30 s) for that
; uninstaller to end and let go of its file. Only once the client is gone, so
; that the switch can never leave an installed client without its uninstaller.
Function un.RemoveUninstaller
  ${If} ${FileExists} "$INSTDIR\${PRODUCT_EXE}"
    Return
  ${EndIf}
  ${For} $0 1 300
    Delete "$INSTDIR\${UNINSTALLER}"
    ${IfNot} ${FileExists} "$INSTDIR\${UNINSTALLER}"
      ${Break}
    ${EndIf}
    Sleep 100
  ${Next}
  RMDir "$INSTDIR"
FunctionEnd
