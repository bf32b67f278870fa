; Test-only: runs the setup helper as the installer does (nsExec, which reads
; the helper's output and decides by itself whether it is UTF-16) and writes
; what nsExec made of it to helper-log.txt beside this program, as UTF-16LE.
; Defines: HELPER_EXE, OUTFILE. Arguments for the helper: the command line.
Unicode true
Target amd64-unicode
SilentInstall silent
RequestExecutionLevel user
OutFile "${OUTFILE}"
!include "FileFunc.nsh"

Section
  InitPluginsDir
  File "/oname=$PLUGINSDIR\setup-helper.exe" "${HELPER_EXE}"
  ${GetParameters} $1
  nsExec::ExecToStack '"$PLUGINSDIR\setup-helper.exe" $1'
  Pop $2
  Pop $3
  FileOpen $4 "$EXEDIR\helper-log.txt" w
  FileWriteUTF16LE $4 "$2|$3"
  FileClose $4
SectionEnd
