; The client's per-user installer: no elevation, installs to
; %LOCALAPPDATA%\Programs\<product>, provides the WebView2 runtime, registers
; an Apps & features entry and an uninstaller. Built by
; installer/build-installer.sh (which CMake's "installer" target runs); the
; product's values come from manifest/identity.json through identity.nsh.
;
; Defines given by build-installer.sh: IDENTITY_NSH, OUTFILE, CLIENT_EXE,
; HELPER_EXE, ICON, and SIGN_SCRIPT when the files are to be signed.
;
; Switches: /S silent; /D=<folder> install folder (last on the line);
; /NODESKTOPSHORTCUT no desktop shortcut. The uninstaller: /S silent,
; /DELETEDATA also removes the user's profile.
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

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT_IDENTIFIER}"
!define UNINSTALLER "uninstall.exe"
; The client keeps its web profile here (the manifest's identifier below the
; user's local application data); the installer only ever removes it on request.
!define PROFILE_DIR "$LOCALAPPDATA\${PRODUCT_IDENTIFIER}"
; Exit code of a silent install that left the client without its runtime: the
; client is installed, but administrators' tools should notice.
!define EXIT_RUNTIME_MISSING 3
; Exit code of a setup that stopped because its helper would not run at all
; (not started, or ended before it could answer): nothing was decided about
; the client, so this is not the "still running" of exit code 2.
!define EXIT_HELPER_FAILED 4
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
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PRODUCT_EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "$(RunProduct)"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one used when the system's UI language is neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"
!include "strings.nsh"

VIProductVersion "${PRODUCT_VERSION_QUAD}"
VIFileVersion "${PRODUCT_VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PRODUCT_COMPANY}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT_NAME} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${PRODUCT_VERSION}"

Var helper
Var quiet_flag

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
      SetErrorLevel 2
      Quit
    ${ElseIf} $0 != ${HELPER_EXIT_OK}
      DetailPrint "$(HelperFailed)"
      MessageBox MB_OK|MB_ICONSTOP "$(HelperFailed)" /SD IDOK
      SetErrorLevel ${EXIT_HELPER_FAILED}
      Quit
    ${EndIf}
  ${EndIf}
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
      SetErrorLevel 2
      Quit
    ${ElseIf} $0 != ${HELPER_EXIT_OK}
      DetailPrint "$(RuntimeSkipped)"
      SetErrorLevel ${EXIT_RUNTIME_MISSING}
    ${EndIf}
  ${EndIf}
SectionEnd

Section "!$(SectionProgram)" SectionProgram
  SectionIn RO
  !insertmacro CLOSE_CLIENT
  SetOutPath "$INSTDIR"
  File "/oname=${PRODUCT_EXE}" "${CLIENT_EXE}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT_NAME}.lnk" "$INSTDIR\${PRODUCT_EXE}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${PRODUCT_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT_COMPANY}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PRODUCT_EXE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "$(SectionDesktop)" SectionDesktop
  CreateShortcut "$DESKTOP\${PRODUCT_NAME}.lnk" "$INSTDIR\${PRODUCT_EXE}"
SectionEnd

Section "-un.Program"
  !insertmacro UNPACK_HELPER
  !insertmacro CLOSE_CLIENT
  ; Only what the installer put there: the folder itself goes only when empty,
  ; so a folder the user chose keeps whatever else it holds.
  Delete "$INSTDIR\${PRODUCT_EXE}"
  Delete "$INSTDIR\${UNINSTALLER}"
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
FunctionEnd

Function un.onInit
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/DELETEDATA" $2
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${UnSectionDeleteData}
  ${EndIf}
FunctionEnd
